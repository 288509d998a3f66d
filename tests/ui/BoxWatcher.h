#pragma once
// Answers the message boxes that the program shows while a test drives it:
// a thread finds each box of this process, reads its caption, text and icon,
// and presses its first button, so the real message box path runs.

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class TBoxIcon { None, Error, Information, Warning, Question, Other };

struct TBoxSeen {
  std::string Caption;
  std::string Text;
  TBoxIcon Icon;
  HWND Owner;
  RECT Bounds; // on the screen
};

class TBoxWatcher {
public:
  // Runs on the watcher's thread while each box is up, before it is answered.
  using TWhileUp = std::function<void(const TBoxSeen&)>;

  TBoxWatcher();
  explicit TBoxWatcher(TWhileUp whileUp);
  ~TBoxWatcher();
  TBoxWatcher(const TBoxWatcher&) = delete;
  TBoxWatcher& operator=(const TBoxWatcher&) = delete;

  // The boxes answered so far, in the order they came.
  std::vector<TBoxSeen> Seen();

private:
  void Watch();

  TWhileUp whileUp_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<TBoxSeen> seen_;
  std::vector<HWND> answered_;
  std::thread thread_;
};
