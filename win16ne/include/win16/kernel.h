// KERNEL as the 16-bit port provides it: the system's own calls, declared
// by the compiler's Windows headers. The memory locks hand back untyped far
// pointers, as the program's code takes them: the headers' LocalLock gives
// a near pointer into the data segment, and both give char pointers.
#pragma once

#include "win16/types.h"

inline void FAR* PortLocalLock(HLOCAL h) { return (::LocalLock)(h); }
inline void FAR* PortGlobalLock(HGLOBAL h) { return (::GlobalLock)(h); }
#define LocalLock(h) PortLocalLock(h)
#define GlobalLock(h) PortGlobalLock(h)
