/*
 * Composes the whole text of each file error in the constructor, so what() needs no further lookup
 * when the error is shown.
 */
#include "Errors.h"

#include "System.h"

EInOutError::EInOutError(int errorCode, const std::string& fileName)
    : std::runtime_error("I/O error " + std::to_string(errorCode) + " on \"" + fileName +
                         "\": " + SystemErrorMessage(errorCode)),
      errorCode_(errorCode) {}

// An empty keptCopy leaves the text ending at the file name.
EIniFileError::EIniFileError(const std::string& fileName, const std::string& keptCopy)
    : std::runtime_error("Unable to write to " + fileName +
                         (keptCopy.empty() ? std::string() : ". Its whole new text is kept in " + keptCopy)) {}
