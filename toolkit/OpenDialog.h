#pragma once
// The system's open-file dialog with a filter list.

#include "Component.h"

class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  // Pairs of description and pattern, each part ended by '|':
  // "Programs|*.exe|All files|*.*".
  std::string Filter;
  int FilterIndex = 1; // 1 is the first pair
  std::string Title;
  std::string InitialDir;
  std::string FileName; // the chosen file's full path

  // Shows the dialog modally, owned by the application window. True when the
  // user confirmed a file.
  bool Execute();
};
