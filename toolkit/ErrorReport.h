#pragma once
// Where an exception ends that reaches the edge of our code: a window
// procedure, an event handler, a callback of the system. It may go no
// further (no C++ exception may unwind through the system's frames), so it
// becomes a report. The program gives the report once, at its start (the
// application shows it in a box); the layers below only hand errors to it.

#include <exception>
#include <functional>
#include <string>

using TErrorReport = std::function<void(const std::string& message)>;

// The report for every error from now on.
void SetErrorReport(TErrorReport report);

// Hands the message to the report; before one is given, to a plain error
// box of the system.
void ReportError(const std::string& message);

// Runs a handler; an exception it throws becomes the report and goes no
// further.
template <typename F> void Guard(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unknown error");
  }
}
