// The test control that makes allocations fail.
#include "kernel/task.h"
#include "win16/allocfail.h"

namespace win16 {

namespace {
int gSkip = 0;
int gFail = 0;
}  // namespace

bool AllocShouldFail() {
  if (gFail <= 0) return false;
  if (gSkip > 0) {
    --gSkip;
    return false;
  }
  --gFail;
  return true;
}

void AllocFailReset() {
  gSkip = 0;
  gFail = 0;
}

}  // namespace win16

void Win16FailAllocations(int skip, int count) {
  win16::gSkip = skip < 0 ? 0 : skip;
  win16::gFail = count < 0 ? 0 : count;
}
