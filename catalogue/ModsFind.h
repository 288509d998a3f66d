#pragma once
// The scan of the game folder: every modification folder beside the game
// that the entry list does not hold yet is added to the list file and to the
// entry list, and the user is told how many.

#include <string>
#include <vector>

enum class TScanMessageKind {
  Plain,       // the plain message dialog: no icon, one OK, centred on the screen
  Information, // a message box owned by the application: information icon, one OK
};

// A message of the scan, as the window is to show it.
struct TScanMessage {
  std::string Text;
  std::string Caption;
  TScanMessageKind Kind;
};

// The window shows the scan's messages; each is modal and Show returns when
// the user has closed it. Added tells it of each entry the moment it is
// stored, so that the list on screen keeps step with the list file.
class IScanReporter {
public:
  virtual ~IScanReporter() = default;
  virtual void Show(const TScanMessage& message) = 0;
  virtual void Added(const std::string& /*entry*/) {}
};

// Scans the game folder (gamePath up to its last backslash or colon; with
// neither, the current folder). Sub-folders and ordinary files are examined,
// never hidden or system ones, nor "." and ".."; an entry is a modification
// when it holds a liblist.gam and is not named valve (in any letter case).
// Each is read with LoadModInfo; its name without the blanks at its edges
// (EntryName: spaces, tabs, vertical tabs) is passed over when empty, when it
// holds a ']' (it could not be a section name of the list file), or when the
// entry list holds it already (letter case aside). A new one is stored with
// SaveModToFile, and that name appended to entries and reported to Added.
//
// When the search cannot start, the system's error code is shown first. The
// search is ended before the summary "Добавлено N модификаций" ends a scan. An error reading a
// descriptor or writing the list file propagates at once: what was added
// before it stays, and no summary is shown.
void ModsFind(const std::string& gamePath, const std::string& listPath, std::vector<std::string>& entries,
              IScanReporter& reporter);

