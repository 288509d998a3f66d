#pragma once
// A message-driven timer: while it is enabled, OnTimer fires every Interval
// milliseconds. The ticks are WM_TIMER messages of a hidden message-only
// window of the timer's own, so they arrive through whichever message loop
// runs, a modal one included, and never on another thread.
//
// A tick never interrupts a handler: none is delivered while OnTimer runs
// (should it run a message loop of its own), and a tick that was already
// queued when the timer was disabled is dropped. So a handler may disable its
// own timer and be sure that no further tick follows.

#include "Component.h"

#include <windows.h>

#include <memory>

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  // Milliseconds between ticks; changing it starts the wait afresh. 0 stops
  // the ticks.
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The window the ticks go to, and the timer's id there (WM_TIMER's wParam).
  HWND Handle() const { return handle_; }
  static constexpr UINT_PTR kTimerId = 1;

  TNotifyEvent OnTimer;

private:
  // SetTimer or KillTimer, as Enabled and Interval say.
  void UpdateTimer();
  void Tick();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  unsigned interval_ = 1000;
  bool enabled_ = true;
  bool ticking_ = false;
  // Cleared when the timer goes, so that a tick whose handler freed the
  // timer touches nothing of it afterwards.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
