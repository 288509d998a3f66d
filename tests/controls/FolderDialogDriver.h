#pragma once
// Answers the shell's folder-browsing dialog from another thread, as a
// person would while the program waits in the dialog: it finds the dialog
// of this process (a dialog window holding a folder tree), selects a folder
// in it and presses OK, or presses Cancel.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

class TFolderDialogDriver {
public:
  enum class TAnswer { Ok, Cancel };
  // Ok: selects folder (a full path) and presses OK. Cancel: presses Cancel.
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
  // True when the folder was selected and OK pressed; false when the dialog
  // was cancelled, as asked or because the tree did not reach the folder.
  bool Chose() const { return chose_; }

private:
  void Drive();

  std::string folder_;
  bool confirm_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  std::atomic<bool> chose_{false};
  std::thread thread_;
};

// The open folder-browsing dialog of this process, or null.
HWND FindFolderDialog();
