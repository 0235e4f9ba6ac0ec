// USER as the 16-bit port provides it: the system's own calls, and the type
// a dialog procedure returns.
#pragma once

#include "win16/kernel.h"

// What a dialog procedure returns: TRUE or FALSE, or in answer to
// WM_CTLCOLOR the brush, whose handle fits the 16 bits of a BOOL.
typedef BOOL DLGRESULT;
