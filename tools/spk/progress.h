// A progress bar on stderr for work that takes more than a moment: it shows
// only when stderr is a terminal, appears once the work has run for half a
// second, redraws at most ten times a second, and is wiped when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
 public:
  // total is the amount of work in any unit (bytes); 0 means unknown.
  ProgressBar(const char* verb, std::uint64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Reports the amount done so far and what is being worked on.
  void Update(std::uint64_t done, const std::string& item);
  // Wipes the bar, if it was shown, before a message is printed; the next
  // update draws it again.
  void Clear();
  // Wipes the bar for good.
  void Finish();

 private:
  void Draw();

  std::string verb_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::string item_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};
