// Converting a dialog template from the 16-bit in-memory layout to the
// 32-bit one that DialogBoxIndirectParam reads.
#pragma once

#include <cstddef>
#include <vector>

#include "win16/user.h"

// Reads the 16-bit template in bytes [0, size) (see win16/user.h for its
// layout: packed, 8-bit strings, one-byte item count) and writes the 32-bit
// template into out as 16-bit words: the header and each item DWORD-aligned,
// strings in UTF-16 from the ANSI code page, the predefined classes as
// ordinals. False, with out undefined, when the template runs past size or a
// string has no end there.
bool ConvertDialogTemplate(const BYTE* bytes, std::size_t size, std::vector<WORD>& out);
