// Basic types of the Windows programming interface as the 16-bit port
// provides them: those of the compiler's own Windows 3.x headers (handles,
// WPARAM, UINT and int of 16 bits; LPARAM, LRESULT and pointers of 32), and
// the few names the installer's sources use beside them.
#pragma once

// Handles stay plain 16-bit numbers, as the installer's sources and the
// layout helpers of win16/portable.h treat them.
#undef STRICT
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <cstddef>
#include <cstdint>

typedef std::int16_t INT16;

#ifndef EXPORT
#define EXPORT __export
#endif
