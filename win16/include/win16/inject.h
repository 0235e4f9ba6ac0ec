// Input from the host: events enter the system queue in order and are
// handed out as messages to the task of the focus window (keys) or of the
// window under the cursor or the capture (mouse) when that task retrieves
// them.
#pragma once

#include "win16/user.h"

void Win16InjectKey(UINT vk, bool down);
// A mouse event at screen coordinates: WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP. The cursor moves there.
void Win16InjectMouse(UINT msg, int x, int y);
// The key presses that type one character of the Windows code page: a key of
// the US keyboard with Shift as needed, or Alt with the numeric-pad code.
void Win16InjectChar(BYTE ch);
// Number of events that wait in the system queue.
int Win16PendingInput();
