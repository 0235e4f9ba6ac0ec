// KERNEL: modules and instances.
#pragma once

#include "win16/types.h"

// Writes the module's DOS file name (at most size - 1 characters and a NUL)
// and returns its length, or 0.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
