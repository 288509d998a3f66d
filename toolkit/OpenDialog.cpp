/*
 * Fills an OPENFILENAMEA from the public fields, runs the system dialog, and writes the chosen
 * file and filter back only when the user confirms.
 */
#include "OpenDialog.h"

#include "Application.h"
#include "DialogOwner.h"

#include <commdlg.h>

bool TOpenDialog::Execute() {
  // The filter list is NUL-separated and ends with two NULs.
  std::string filter = Filter;
  for (char& c : filter)
    if (c == '|') c = '\0';
  // Two are added even if Filter has no closing '|': "A|*.a" becomes A, NUL, *.a, NUL, NUL.
  filter.append(2, '\0');

  std::string file(MAX_PATH * 4, '\0');
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = DialogOwner();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = &file[0];
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;

  BOOL confirmed;
  {
    TTaskWindowsDisabled others(ofn.hwndOwner);
    TCenterOnOwner centred(ofn.hwndOwner);
    confirmed = GetOpenFileNameA(&ofn);
  }
  if (!confirmed) return false;
  // Through c_str, so the name ends at its first NUL instead of filling the whole buffer.
  FileName = file.c_str();
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}
