#include "OpenDialog.h"

#include "DialogOwner.h"
#include "Utf.h"

#include <commdlg.h>

bool TOpenDialog::Execute() {
  // The filter list is NUL-separated and ends with two NULs.
  std::wstring filter = Wide(Filter);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.append(2, L'\0');
  const std::wstring title = Wide(Title);
  const std::wstring initialDir = Wide(InitialDir);

  std::wstring file(MAX_PATH * 4, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = DialogOwner();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = &file[0];
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;

  BOOL confirmed;
  {
    TTaskWindowsDisabled others(ofn.hwndOwner);
    TCenterOnOwner centred(ofn.hwndOwner);
    confirmed = GetOpenFileNameW(&ofn);
  }
  if (!confirmed) return false;
  FileName = Utf8(file.c_str());
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}
