#pragma once
// Answers the shell's folder-browsing dialog from another thread, as a
// person would while the program waits in the dialog: it finds the dialog
// of this process (a dialog window holding a folder tree) and, with real
// keys and clicks, walks the tree down to a folder and clicks OK, or clicks
// Cancel.
//
// The walk goes from the tree's root along the folders the shell names on
// the way to the folder (My Computer, the drive, each folder), as the tree
// shows them: the caret is moved with the arrow keys, one press at a time
// once the tree has the keyboard, and each folder on the way is opened with
// Right. What stood in the way, if anything, is reported as a failure of the
// running test when the driver goes out of scope; the dialog is then closed
// with Cancel so that the program's call returns.

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TFolderDialogDriver {
public:
  enum class TAnswer { Ok, Cancel };
  // Ok: chooses folder (a full path) and clicks OK. Cancel: clicks Cancel.
  explicit TFolderDialogDriver(TAnswer answer, const std::string& folder = std::string());
  static TFolderDialogDriver Choose(const std::string& folder) {
    return TFolderDialogDriver(TAnswer::Ok, folder);
  }
  static TFolderDialogDriver Cancel() { return TFolderDialogDriver(TAnswer::Cancel); }
  ~TFolderDialogDriver();
  TFolderDialogDriver(const TFolderDialogDriver&) = delete;
  TFolderDialogDriver& operator=(const TFolderDialogDriver&) = delete;

  // True once a dialog has been answered.
  bool Answered() const { return answered_; }
  // Empty when the dialog was answered as asked; otherwise what stood in
  // the way.
  std::string Failure() const;

private:
  void Drive();
  std::string Walk(HWND tree);
  void Fail(const std::string& why);

  const bool confirm_;
  const std::string folder_;
  // The names the shell gives the folders on the way, from the desktop down
  // to the folder itself; empty when the path does not parse.
  const std::vector<std::wstring> names_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  std::string failure_;
  std::thread thread_;
};

// The open folder-browsing dialog of this process, or null.
HWND FindFolderDialog();
