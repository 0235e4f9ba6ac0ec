// The test controls that make allocations and thread starts fail.
#include "kernel/task.h"
#include "win16/allocfail.h"

namespace win16 {

namespace {
int gSkip = 0;
int gFail = 0;
int gThreadSkip = 0;
int gThreadFail = 0;
}  // namespace

// With skip 2 and count 1, two calls pass, the third fails and later ones pass.
bool AllocShouldFail() {
  if (gFail <= 0) return false;
  if (gSkip > 0) {
    --gSkip;
    return false;
  }
  --gFail;
  return true;
}

// TaskCreate turns true into a std::system_error, so its cleanup runs as for a real thread
// failure.
bool ThreadStartShouldFail() {
  if (gThreadFail <= 0) return false;
  if (gThreadSkip > 0) {
    --gThreadSkip;
    return false;
  }
  --gThreadFail;
  return true;
}

void AllocFailReset() {
  gSkip = 0;
  gFail = 0;
  gThreadSkip = 0;
  gThreadFail = 0;
}

}  // namespace win16

// Replaces what was left of an earlier setting; a count of 0 or less disarms it.
void Win16FailAllocations(int skip, int count) {
  win16::gSkip = skip < 0 ? 0 : skip;
  win16::gFail = count < 0 ? 0 : count;
}

void Win16FailThreadStarts(int skip, int count) {
  win16::gThreadSkip = skip < 0 ? 0 : skip;
  win16::gThreadFail = count < 0 ? 0 : count;
}
