// Basic types of the Windows programming interface as the port provides
// them: those of the 32-bit interface itself (handles and WPARAM as wide as
// a pointer, BOOL an int), taken from the compiler's Windows headers, and
// the few 16-bit names the installer's sources use beside them.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#undef UNICODE
#undef _UNICODE

#include <windows.h>

#include <cstddef>
#include <cstdint>

#ifndef EXPORT
#define EXPORT
#endif
