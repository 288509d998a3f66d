// The message-driven timer: ticks through the message loop, never while
// disabled, never into a running handler.

#include "Application.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void Pump() { Application().ProcessMessages(); }

// Runs the message loop until done() or about two seconds have passed. The
// limit only keeps a broken timer from hanging the test; nothing is timed.
void PumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
}

// Runs the message loop for a while, for ticks that should not come.
void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    Pump();
  }
}

// A tick as the system delivers it, queued for the timer's window.
void PostTick(TTimer* timer) { PostMessageA(timer->Handle(), WM_TIMER, TTimer::kTimerId, 0); }

class TimerTest : public ::testing::Test {
protected:
  TComponent owner{nullptr};
  TTimer* timer = owner.Create<TTimer>();
  int ticks = 0;
};

TEST_F(TimerTest, IntervalAndEnabledAreKept) {
  EXPECT_EQ(timer->Interval(), 1000u);
  EXPECT_TRUE(timer->Enabled());
  timer->SetEnabled(false);
  timer->SetInterval(5000);
  EXPECT_EQ(timer->Interval(), 5000u);
  EXPECT_FALSE(timer->Enabled());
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
  PumpFor(100);
  EXPECT_EQ(ticks, 0);

  timer->SetEnabled(true);
  PostTick(timer);
  Pump();
  EXPECT_GE(ticks, 1);
}

TEST_F(TimerTest, AnIntervalOfZeroStopsTheTicks) {
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetInterval(0);
  PostTick(timer);
  PumpFor(50);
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
  PumpFor(100);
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
  PostTick(timer);
  Pump();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(IsWindow(window));
  PostMessageA(window, WM_TIMER, TTimer::kTimerId, 0);
  Pump();
  EXPECT_EQ(ticks, 1);
}

} // namespace
