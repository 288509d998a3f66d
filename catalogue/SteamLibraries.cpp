/*
 * Turns the text of a library list into folders and those into places to look for the game.
 * TVdfReader cuts the text into tokens, ParseLibraryFolders walks them while tracking block depth,
 * SteamGameFolderCandidates builds distinct paths, and FirstFolderWithGame returns the first that
 * passes the caller's file test. Malformed text yields an empty list, not a partial one.
 */
#include "SteamLibraries.h"

#include "Strings.h"

#include <cctype>

namespace {

// KeyValues text: quoted or bare tokens, braces, // comments. A quoted token
// takes \\ \" \n \t escapes.
class TVdfReader {
public:
  explicit TVdfReader(const std::string& text) : text_(text) {}

  enum class TKind { Text, Open, Close, End, Bad };
  struct TToken {
    TKind Kind;
    std::string Text;
  };

  TToken Next() {
    SkipBlanks();
    if (pos_ >= text_.size()) return {TKind::End, {}};
    const char c = text_[pos_];
    if (c == '{') return ++pos_, TToken{TKind::Open, {}};
    if (c == '}') return ++pos_, TToken{TKind::Close, {}};
    if (c == '"') return Quoted();
    std::string bare;
    // The first character is neither blank, brace nor quote, so at least one is consumed and the
    // reader advances. A "//" inside a bare token stays part of it, since comments are skipped
    // only between tokens.
    while (pos_ < text_.size()) {
      const char d = text_[pos_];
      if (d == '{' || d == '}' || d == '"' || std::isspace(static_cast<unsigned char>(d))) break;
      bare += d;
      ++pos_;
    }
    return {TKind::Text, bare};
  }

private:
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      if (std::isspace(static_cast<unsigned char>(text_[pos_]))) {
        ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  TToken Quoted() {
    std::string value;
    // Starts past the opening quote. An escaped quote does not end the token, and an unknown
    // escape loses its backslash: \q gives q.
    for (++pos_; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (c == '"') return ++pos_, TToken{TKind::Text, value};
      if (c == '\\' && pos_ + 1 < text_.size()) {
        const char e = text_[++pos_];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      value += c;
    }
    return {TKind::Bad, {}}; // no closing quote
  }

  // Held by reference, so the text must outlive the reader.
  const std::string& text_;
  std::size_t pos_ = 0;
};

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Blocks deeper than this are not a library list: refused rather than walked.
constexpr int kMaxDepth = 32;

} // namespace

std::vector<std::string> ParseLibraryFolders(const std::string& vdf) {
  if (vdf.size() > kMaxLibraryFoldersSize) return {};
  using TKind = TVdfReader::TKind;
  TVdfReader reader(vdf);

  // "libraryfolders" { ... } and nothing after it.
  TVdfReader::TToken token = reader.Next();
  if (token.Kind != TKind::Text || !SameText(token.Text, "libraryfolders")) return {};
  if (reader.Next().Kind != TKind::Open) return {};

  std::vector<std::string> folders;
  // Inside the root: pairs of a key and a text or a block. depth counts the
  // blocks open below the root; numbered is true inside a numbered block of
  // the root, where its "path" is looked for.
  int depth = 0;
  bool numbered = false;
  std::string pathInBlock;
  for (;;) {
    TVdfReader::TToken key = reader.Next();
    if (key.Kind == TKind::Close) {
      if (depth == 0) break;
      // Closing a block directly under the root delivers its path. For "1" { "path" "D:\\Lib" }
      // depth goes 0, 1, 0 and D:\Lib is added here.
      if (--depth == 0 && numbered) {
        if (!pathInBlock.empty()) folders.push_back(pathInBlock);
        numbered = false;
      }
      continue;
    }
    // End of text inside a block also lands here, so a truncated file drops even the folders
    // already collected.
    if (key.Kind != TKind::Text) return {};
    TVdfReader::TToken value = reader.Next();
    if (value.Kind == TKind::Open) {
      // The 33rd nested block is refused.
      if (++depth > kMaxDepth) return {};
      if (depth == 1) {
        numbered = IsNumber(key.Text);
        pathInBlock.clear();
      }
      continue;
    }
    if (value.Kind != TKind::Text) return {};
    // The older form, "1" "D:\\Lib", counts only directly under the root; keys that are not
    // numbers are passed over.
    if (depth == 0 && IsNumber(key.Text) && !value.Text.empty()) folders.push_back(value.Text);
    // The first non-empty path in a block wins, and a path nested deeper is ignored.
    if (depth == 1 && numbered && SameText(key.Text, "path") && pathInBlock.empty()) pathInBlock = value.Text;
  }
  if (reader.Next().Kind != TKind::End) return {};
  return folders;
}

namespace {

// Dropping trailing backslashes lets the caller append its own: "D:/" becomes "D:", and later
// D:\steamapps\common\Half-Life.
std::string WindowsFolder(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

} // namespace

std::vector<std::string> SteamGameFolderCandidates(const std::string& steamPath,
                                                   const std::vector<std::string>& libraries) {
  std::vector<std::string> candidates;
  auto add = [&](const std::string& library) {
    const std::string root = WindowsFolder(library);
    if (root.empty()) return;
    const std::string folder = root + "\\steamapps\\common\\Half-Life";
    for (const std::string& known : candidates)
      if (SameText(known, folder)) return;
    candidates.push_back(folder);
  };
  // Without a Steam folder the libraries are not tried either.
  if (WindowsFolder(steamPath).empty()) return candidates;
  add(steamPath);
  for (const std::string& library : libraries) add(library);
  return candidates;
}

std::string FirstFolderWithGame(const std::vector<std::string>& candidates,
                                const std::function<bool(const std::string&)>& hasFile) {
  for (const std::string& folder : candidates)
    if (hasFile(folder + "\\hl.exe")) return folder;
  return {};
}
