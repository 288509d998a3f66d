#pragma once
// The errors the core raises. They carry the system's own texts and travel
// up to the boundary of the running event handler, where the default error
// report shows them; nothing in between catches them.

#include <stdexcept>
#include <string>

// A file that cannot be opened, read, created or truncated. The text names
// the file and carries the system's error code and its description.
class EInOutError : public std::runtime_error {
public:
  EInOutError(int errorCode, const std::string& fileName);
  int ErrorCode() const { return errorCode_; }

private:
  int errorCode_;
};

// A refused write to an INI file: "Unable to write to <full path>". When the
// file was changed in place and the write then failed, the text also names
// the file beside it that holds the whole new text.
class EIniFileError : public std::runtime_error {
public:
  explicit EIniFileError(const std::string& fileName, const std::string& keptCopy = std::string());
};

// A registry value that cannot be set: "Failed to set data for '<value name>'".
// The system's error code travels beside the text.
class ERegistryError : public std::runtime_error {
public:
  ERegistryError(const std::string& valueName, int errorCode)
      : std::runtime_error("Failed to set data for '" + valueName + "'"), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

private:
  int errorCode_;
};
