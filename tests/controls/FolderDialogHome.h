#pragma once
// For the centring tests of the folder picker: the dialog is moved to the
// screen's top left corner as it is initialised, so that a centring after
// that shows in where it ends up.

#include "PFolderDialog.h"

#include <functional>

// The OnInitialized handler: moves the dialog home, runs then (if given),
// and sets initialized.
inline TNotifyEvent MoveHomeWhenInitialised(TPFolderDialog& dialog, bool& initialized,
                                            std::function<void()> then = nullptr) {
  return [&dialog, &initialized, then](TObject*) {
    RECT r;
    dialog.GetDialogRect(r);
    dialog.MoveDialog(0, 0, r.right - r.left, r.bottom - r.top);
    if (then) then();
    initialized = true;
  };
}
