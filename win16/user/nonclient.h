// Window frames in the Windows 3.1 look: borders, dialog frames, sizing
// frames, caption bars and their boxes.
#pragma once

#include "win16/types.h"

namespace win16 {

// Draws the non-client part of a window (everything outside its client
// area), with an active or inactive caption.
void PaintNonClient(HWND hwnd, bool active);

}  // namespace win16
