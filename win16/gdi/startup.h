// GDI's start-up: joins GDI to the kernel's task ends, so that what a task
// leaves behind (device contexts, pens, brushes, fonts) is freed.
#pragma once

namespace win16::gdi {

void GdiStartup();
// The folder of the Windows bitmap fonts, before the first font is chosen;
// null or "" for the default (/usr/share/wine/fonts).
void SetBitmapFontFolder(const char* folder);

}  // namespace win16::gdi
