#include "ModsFind.h"

#include "ModInfo.h"
#include "ModList.h"
#include "Strings.h"
#include "System.h"
#include "Utf.h"

#include <windows.h>

namespace {

// The application title, which captions the plain message dialog.
const char* const kTitle = "Orvanta";
const char* const kSummaryCaption = "Информация";

class TFindHandle {
public:
  explicit TFindHandle(HANDLE h) : h_(h) {}
  ~TFindHandle() {
    if (Valid()) FindClose(h_);
  }
  TFindHandle(const TFindHandle&) = delete;
  TFindHandle& operator=(const TFindHandle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }

private:
  HANDLE h_;
};

// The entries a search for folders yields: sub-folders and ordinary files,
// not those marked hidden or system. The folder's own entry and its parent
// are no modifications.
bool IsCandidate(const WIN32_FIND_DATAW& found) {
  if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return false;
  const std::wstring name = found.cFileName;
  return name != L"." && name != L"..";
}

// A name that can be an entry and a section name of the list file: not
// empty, and without ']', at which Windows ends a section name.
bool IsStorableName(const std::string& entry) { return !entry.empty() && entry.find(']') == std::string::npos; }

bool IsListed(const std::vector<std::string>& entries, const std::string& name) {
  for (const std::string& entry : entries)
    if (SameText(entry, name)) return true;
  return false;
}

} // namespace

void ModsFind(const std::string& gamePath, const std::string& listPath, std::vector<std::string>& entries,
              IScanReporter& reporter) {
  const std::string gameFolder = ExtractFilePath(gamePath);
  int count = 0;
  {
    const TSaveAction action; // one wait at most for a list file another program holds
    const std::string pattern = gameFolder + "*";
    WIN32_FIND_DATAW found;
    TFindHandle search(FindFirstFileW(Wide(pattern).c_str(), &found));
    if (!search.Valid()) {
      const DWORD error = GetLastError(); // 3 for a missing folder
      reporter.Show({std::to_string(error), kTitle, TScanMessageKind::Plain});
    }

    for (bool more = search.Valid(); more; more = FindNextFileW(search.Get(), &found) != 0) {
      if (!IsCandidate(found)) continue;
      const std::string name = Utf8(found.cFileName);
      if (!FileExists(gameFolder + name + "\\liblist.gam")) continue;
      if (SameText(name, "valve")) continue; // the game's own folder

      const TModInfo mod = LoadModInfo(gameFolder + name, gamePath);
      const std::string entry = EntryName(mod.Name);
      if (!IsStorableName(entry) || IsListed(entries, entry)) continue;
      SaveModToFile(listPath, mod);
      entries.push_back(entry);
      reporter.Added(entry);
      ++count;
    }
  } // the search ends here: the game folder is free again before the summary

  reporter.Show({"Добавлено " + std::to_string(count) + " модификаций", kSummaryCaption,
                 TScanMessageKind::Information});
}
