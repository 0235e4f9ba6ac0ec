// The clock GetTickCount reads: virtual (moved only when advanced, so a
// test's 3-second wait takes no time) or the host's own.
#pragma once

#include "win16/types.h"

// Virtual clock (the default): starts at start and moves only when advanced.
void Win16ClockSetVirtual(DWORD start);
// The host's monotonic clock, in milliseconds from now on.
void Win16ClockSetReal();
void Win16ClockAdvance(DWORD ms);
DWORD Win16ClockNow();
bool Win16ClockIsVirtual();
