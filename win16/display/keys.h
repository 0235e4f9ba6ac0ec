// Windows virtual-key codes of the keyboard this environment offers (a US
// layout), their names in scripts, their hardware scan codes, and the keys
// that type each printable character.
#pragma once

#include "win16/types.h"

namespace win16 {

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA       // ;:
#define VK_OEM_PLUS 0xBB    // =+
#define VK_OEM_COMMA 0xBC   // ,<
#define VK_OEM_MINUS 0xBD   // -_
#define VK_OEM_PERIOD 0xBE  // .>
#define VK_OEM_2 0xBF       // /?
#define VK_OEM_3 0xC0       // `~
#define VK_OEM_4 0xDB       // [{
#define VK_OEM_5 0xDC       // \|
#define VK_OEM_6 0xDD       // ]}
#define VK_OEM_7 0xDE       // '"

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
