// The DDE message protocol as the 16-bit port provides it: the message
// numbers of the compiler's header and the acknowledgement's status bits.
#pragma once

#include "win16/user.h"

#include <dde.h>

// The status word of WM_DDE_ACK: bit 15 positive acknowledgement, bit 14 busy.
#ifndef DDE_FACK
#define DDE_FACK 0x8000
#endif
#ifndef DDE_FBUSY
#define DDE_FBUSY 0x4000
#endif
