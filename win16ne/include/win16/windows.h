// Everything a program of the 16-bit port calls: the types, KERNEL, USER,
// GDI, the DDE protocol and the DOS file layer.
#pragma once

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/dde.h"
#include "win16/gdi.h"
#include "win16/dos.h"
