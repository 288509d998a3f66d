// The message-driven timer: ticks through the message loop, never while
// disabled, never into a running handler.

#include "Application.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

void Pump() { Application().ProcessMessages(); }

// Runs the message loop until done() or the limit has passed. The limit only
// keeps a broken timer from hanging the test.
void PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 2000) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
}

// Runs the message loop while another timer, of the shortest interval,
// ticks count times: the witness that every message queued before has been
// handled, and that a timer of the shortest interval started before it
// would have ticked meanwhile.
void PumpWhileAWitnessTicks(int count = 5) {
  TComponent owner{nullptr};
  TTimer* witness = owner.Create<TTimer>();
  int ticks = 0;
  witness->OnTimer = [&](TObject*) { ++ticks; };
  witness->SetInterval(1);
  PumpUntil([&] { return ticks >= count; });
  ASSERT_GE(ticks, count) << "the witness timer never ticked";
}

// A tick as the system delivers it, queued for the timer's window.
void PostTick(TTimer* timer) { PostMessageW(timer->Handle(), WM_TIMER, TTimer::kTimerId, 0); }

class TimerTest : public ::testing::Test {
protected:
  TComponent owner{nullptr};
  TTimer* timer = owner.Create<TTimer>();
  int ticks = 0;
};

// A new timer is on with a second between ticks, and a changed interval is
// the time between the ticks that follow: measured, not read back.
TEST_F(TimerTest, ANewTimerTicksEverySecondAndAChangedIntervalIsTheNewTimeBetweenTicks) {
  std::vector<DWORD> at;
  const DWORD created = GetTickCount();
  timer->OnTimer = [&](TObject*) { at.push_back(GetTickCount()); };
  PumpUntil([&] { return !at.empty(); }, 5000);
  ASSERT_EQ(at.size(), 1u) << "a new timer is on";
  // The system's timers may come up to one clock step (about 16 ms) early.
  EXPECT_GE(at[0] - created, 980u) << "the first tick comes after a second";
  EXPECT_LT(at[0] - created, 3000u);

  // Ticks fall due at whole intervals from the change and are never handled
  // early; a busy machine may handle one late, and the next one then comes
  // less than an interval after it, so each is measured from the change.
  at.clear();
  const DWORD changed = GetTickCount();
  timer->SetInterval(300);
  PumpUntil([&] { return at.size() >= 4; }, 5000);
  ASSERT_EQ(at.size(), 4u);
  for (size_t i = 0; i < at.size(); ++i)
    EXPECT_GE(at[i] - changed, 300u * (i + 1) - 20) << "tick " << i + 1 << " after the change came early";
  // Four ticks at the old interval of a second take at least four seconds.
  EXPECT_LT(at[3] - changed, 4000u - 20) << "the ticks still come a second apart";
}

TEST_F(TimerTest, AnEnabledTimerTicksThroughTheMessageLoopWithItselfAsSender) {
  TObject* sender = nullptr;
  timer->OnTimer = [&](TObject* s) {
    sender = s;
    ++ticks;
  };
  timer->SetInterval(1);
  PumpUntil([&] { return ticks >= 3; });
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(sender, timer);
}

TEST_F(TimerTest, ADisabledTimerDropsEvenAQueuedTick) {
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetInterval(1);
  timer->SetEnabled(false);
  PostTick(timer);
  PumpWhileAWitnessTicks();
  EXPECT_EQ(ticks, 0);

  timer->SetEnabled(true);
  PostTick(timer);
  Pump();
  EXPECT_GE(ticks, 1);
}

TEST_F(TimerTest, AnIntervalOfZeroStopsTheTicks) {
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetInterval(1);
  timer->SetInterval(0);
  PostTick(timer);
  PumpWhileAWitnessTicks();
  EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, AHandlerThatDisablesItsTimerGetsNoFurtherTick) {
  timer->OnTimer = [&](TObject*) {
    // As if the next tick had come before the handler ended.
    if (++ticks == 1) PostTick(timer);
    timer->SetEnabled(false);
  };
  timer->SetInterval(1);
  PumpUntil([&] { return ticks > 0; });
  PumpWhileAWitnessTicks();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->Enabled());
}

TEST_F(TimerTest, ATickNeverInterruptsItsRunningHandler) {
  int depth = 0, deepest = 0;
  timer->SetEnabled(false);
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    // A message loop inside the handler, with a tick waiting in it.
    if (ticks == 1) PostTick(timer);
    Pump();
    --depth;
  };
  timer->SetEnabled(true);
  PostTick(timer);
  Pump();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(deepest, 1);

  // The handler has ended: the next tick runs it again.
  timer->SetEnabled(false);
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetEnabled(true);
  PostTick(timer);
  Pump();
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, AHandlerMayFreeItsOwnTimer) {
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    owner.Free(timer);
  };
  HWND window = timer->Handle();
  timer->SetInterval(1);
  PumpUntil([&] { return ticks > 0; });
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(IsWindow(window));
  PumpWhileAWitnessTicks();
  EXPECT_EQ(ticks, 1);
}

} // namespace
