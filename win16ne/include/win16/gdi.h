// GDI as the 16-bit port provides it: the system's own calls.
#pragma once

#include "win16/user.h"
