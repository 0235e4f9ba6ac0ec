/*
 * Draws a one-line bar over itself on stderr. Update records the state and decides whether it is
 * time to draw. Clear wipes the line so other output can be printed, and Finish also disables
 * later updates.
 */
#include "tools/spk/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "tools/spk/cli.h"

using Clock = std::chrono::steady_clock;

ProgressBar::ProgressBar(const char* verb, std::uint64_t total)
    : verb_(verb), total_(total), enabled_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::uint64_t done, const std::string& item) {
  if (!enabled_) return;
  done_ = done;
  item_ = item;
  Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::milliseconds(500)) return;
  // After Clear, shown_ is false, so the next update redraws without waiting out the 100 ms.
  if (shown_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  Draw();
}

// Draws "VERB NAME [=====     ]  45%" fitted to the terminal's width.
void ProgressBar::Draw() {
  int width = 80;
  winsize ws;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) width = ws.ws_col;
  std::string label = verb_ + " " + Printable(item_);
  int barWidth = 30;
  // At 80 columns the label gets 41, the bracketed bar 32, spaces and percentage 6, and the last
  // column stays free.
  int labelWidth = width - 1 - (barWidth + 2) - 6;
  if (labelWidth < 10) labelWidth = 10;
  if (static_cast<int>(label.size()) > labelWidth) label = label.substr(0, labelWidth);
  label.resize(static_cast<std::size_t>(labelWidth), ' ');
  // Capped at 1000 so the bar cannot outgrow its 30 cells; 450 of 1000 fills 13 and shows 45%.
  std::uint64_t permille = total_ == 0 ? 0 : (done_ >= total_ ? 1000 : done_ * 1000 / total_);
  int filled = static_cast<int>(permille * barWidth / 1000);
  std::string bar(static_cast<std::size_t>(filled), '=');
  bar.resize(static_cast<std::size_t>(barWidth), ' ');
  std::fprintf(stderr, "\r%s [%s] %3u%%", label.c_str(), bar.c_str(),
               static_cast<unsigned>(permille / 10));
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void ProgressBar::Finish() {
  Clear();
  enabled_ = false;
}
