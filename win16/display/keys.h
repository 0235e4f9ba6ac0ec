// Windows virtual-key codes of the keyboard this environment offers (a US
// layout), their names in scripts, their hardware scan codes, and the keys
// that type each printable character.
#pragma once

#include "win16/user.h"

namespace win16 {

// The virtual key a script names (RETURN, ESCAPE, TAB, F1, A, 7, ...),
// case-insensitive; 0 for an unknown name.
UINT KeyFromName(const char* name);
// The PC scan code of a virtual key and whether it is an extended key;
// 0 when the key has none.
UINT ScanCodeOf(UINT vk, bool* extended);
// The key that types a character on the US layout, and whether Shift is
// held for it; false for a character no key types.
bool KeyForChar(unsigned char ch, UINT* vk, bool* shift);

}  // namespace win16
