#include "ErrorReport.h"

#include "Utf.h"

#include <windows.h>

namespace {
TErrorReport& Report() {
  static TErrorReport report;
  return report;
}
} // namespace

void SetErrorReport(TErrorReport report) { Report() = std::move(report); }

void ReportError(const std::string& message) {
  if (const TErrorReport& report = Report())
    report(message);
  else
    MessageBoxW(nullptr, Wide(message).c_str(), L"", MB_OK | MB_ICONERROR);
}
