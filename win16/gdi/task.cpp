// The task that GDI objects are charged to, and GDI's part of a task's end.
#include "gdi/objects.h"
#include "gdi/startup.h"
#include "kernel/task.h"

namespace win16::gdi {

HTASK CurrentGdiTask() { return GetCurrentTask(); }

void GdiStartup() {
  LayerHooks hooks{};
  hooks.taskEnded = [](Task* t, bool) { ReleaseTaskObjects(t->htask); };
  AddLayerHooks(hooks);
}

}  // namespace win16::gdi
