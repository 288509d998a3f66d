#pragma once
// A look at the messages a window's procedure is given: a subclass set on
// the window's own thread calls seen with each message once the procedure
// has returned from it, until the watch goes.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <utility>

class TMessageWatch {
public:
  using TSeen = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

  TMessageWatch(HWND window, TSeen seen) : window_(window), seen_(std::move(seen)) {
    SetWindowSubclass(window_, Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~TMessageWatch() {
    if (IsWindow(window_)) RemoveWindowSubclass(window_, Procedure, 1);
  }
  TMessageWatch(const TMessageWatch&) = delete;
  TMessageWatch& operator=(const TMessageWatch&) = delete;

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data) {
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    reinterpret_cast<TMessageWatch*>(data)->seen_(message, wParam, lParam);
    return result;
  }
  HWND window_;
  TSeen seen_;
};
