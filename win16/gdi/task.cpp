// The task that GDI objects are charged to.
#include "gdi/objects.h"
#include "win16/kernel.h"

namespace win16::gdi {

HTASK CurrentGdiTask() { return GetCurrentTask(); }

}  // namespace win16::gdi
