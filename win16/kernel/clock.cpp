// The environment's millisecond clock: virtual (it moves only when advanced,
// so runs are deterministic and waits cost no time) or the host's own.
#include <chrono>

#include "kernel/task.h"
#include "win16/clock.h"

namespace win16 {

namespace {

bool gVirtual = true;
DWORD gVirtualNow = 0;
std::chrono::steady_clock::time_point gRealStart;
DWORD gRealBase = 0;

}  // namespace

void ClockReset() {
  gVirtual = true;
  gVirtualNow = 0;
}

}  // namespace win16

using namespace win16;

void Win16ClockSetVirtual(DWORD start) {
  gVirtual = true;
  gVirtualNow = start;
}

void Win16ClockSetReal() {
  gRealBase = Win16ClockNow();
  gRealStart = std::chrono::steady_clock::now();
  gVirtual = false;
}

void Win16ClockAdvance(DWORD ms) {
  if (gVirtual) gVirtualNow += ms;
}

bool Win16ClockIsVirtual() { return gVirtual; }

DWORD Win16ClockNow() {
  if (gVirtual) return gVirtualNow;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - gRealStart);
  return gRealBase + DWORD(elapsed.count());
}

DWORD WINAPI GetTickCount() { return Win16ClockNow(); }
DWORD WINAPI GetCurrentTime() { return Win16ClockNow(); }
