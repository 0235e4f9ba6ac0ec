// Everything a program of this environment calls: the types, KERNEL, USER,
// GDI (when built), the DDE protocol and the DOS file layer.
#pragma once

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/dde.h"
#if __has_include("win16/gdi.h")
#include "win16/gdi.h"
#endif
#include "win16/dos.h"
