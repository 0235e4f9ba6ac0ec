// GDI's start-up: joins GDI to the kernel's task ends, so that what a task
// leaves behind (device contexts, pens, brushes, fonts) is freed.
#pragma once

namespace win16::gdi {

void GdiStartup();

}  // namespace win16::gdi
