// A private X server for tests: Xvfb started on a display number it picks
// itself, stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class Xvfb {
 public:
  ~Xvfb();
  // Finds Xvfb on PATH; "" when it is not installed.
  static std::string Find();
  // Starts the server with one screen of the size; false with the reason.
  bool Start(int width, int height, std::string* error);
  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs a program with arguments (no shell) and waits for it; its standard
// output is returned in out. Returns the exit status, or -1.
int RunProgram(const std::vector<std::string>& argv, std::string* out);

// Runs a program like RunProgram, calling idle() every few milliseconds
// until it ends, as a program that keeps reading its input would.
int RunProgramWhile(const std::vector<std::string>& argv, void (*idle)());

// The root window's pixels read back from the X server with xwd
// (0x00RRGGBB); false when xwd fails or its output cannot be read.
bool ReadRootWindow(const std::string& display, int* width, int* height, std::vector<std::uint32_t>* pixels);
