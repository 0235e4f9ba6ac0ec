// The DDE message protocol as the port provides it: the Windows header's
// message numbers, status words and the parameter packing calls.
#pragma once

#include "win16/user.h"

#include <dde.h>
