// The task that GDI objects are charged to.
#include "gdi/objects.h"

namespace win16::gdi {

HTASK CurrentGdiTask() { return 0; }

}  // namespace win16::gdi
