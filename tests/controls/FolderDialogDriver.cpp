#include "FolderDialogDriver.h"

#include <commctrl.h>
#include <shlobj.h>

namespace {

BOOL CALLBACK FindTreeDialog(HWND window, LPARAM data) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && std::string(className) == "#32770" &&
      FindWindowExA(window, nullptr, "SysTreeView32", nullptr)) {
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
  }
  return TRUE;
}

// Whether the tree's selected item is the folder: its text is the folder's
// own name.
bool Selected(HWND dialog, const std::string& folder) {
  HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
  auto* item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return false;
  char text[MAX_PATH] = {};
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return false;
  std::string name = folder;
  while (!name.empty() && name.back() == '\\') name.pop_back();
  name = name.substr(name.find_last_of('\\') + 1);
  return text == name;
}

} // namespace

HWND FindFolderDialog() {
  HWND found = nullptr;
  EnumWindows(FindTreeDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

TFolderDialogDriver::TFolderDialogDriver(TAnswer answer, const std::string& folder)
    : folder_(folder), confirm_(answer == TAnswer::Ok), thread_([this] { Drive(); }) {}

TFolderDialogDriver::~TFolderDialogDriver() {
  stop_ = true;
  thread_.join();
}

void TFolderDialogDriver::Drive() {
  while (!stop_) {
    if (HWND dialog = FindFolderDialog()) {
      bool ok = false;
      if (confirm_) {
        // The dialog's own message for selecting a path. The dialog may still
        // be filling its tree and move the selection back to the root, so
        // the selection is made until it holds. A tree that cannot reach the
        // folder (its listing of a folder taken while other programs added
        // and removed folders there) is cancelled instead: see Chose.
        int settled = 0;
        for (int tries = 0; settled < 3 && tries < 100 && !stop_; ++tries) {
          if (Selected(dialog, folder_)) {
            ++settled;
          } else {
            settled = 0;
            SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder_.c_str()));
          }
          Sleep(30);
        }
        ok = settled == 3;
      }
      chose_ = ok;
      const int button = ok ? IDOK : IDCANCEL;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
      answered_ = true;
      return;
    }
    Sleep(20);
  }
}
