// System metrics of a Windows 3.1 VGA display at the screen's size, and the
// colours of the default colour scheme with a brush for each.
#include "gdi/objects.h"
#include "user/queue.h"

// Answers queries for screen measures and system colours, and turns colour indexes into GDI
// brushes. The metrics are constants apart from those derived from the current screen width and
// height, which are read afresh on each call. ClassBrush decodes a colour number or checks a
// handle, SysColorBrush keeps one brush per colour, and GetSysColor supplies the RGB value when a
// brush has to be made. The brush cache is the only state kept between calls.
int WINAPI GetSystemMetrics(int nIndex) {
  int w = win16::ScreenWidth();
  int h = win16::ScreenHeight();
  switch (nIndex) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 4;
    case SM_CYDLGFRAME: return 4;
    case SM_CYVTHUMB: return 17;
    case SM_CXHTHUMB: return 17;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return w;
    // The height less the 20 pixels of SM_CYCAPTION, so 480 gives 460; the two numbers must change
    // together.
    case SM_CYFULLSCREEN: return h - 20;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 17;
    case SM_CXHSCROLL: return 17;
    case SM_DEBUG: return 0;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 64;
    case SM_CYICONSPACING: return 64;
    case SM_MENUDROPALIGNMENT: return 0;
    case SM_PENWINDOWS: return 0;
    case SM_DBCSENABLED: return 0;
    default: return 0;
  }
}

COLORREF WINAPI GetSysColor(int nIndex) {
  // The position is the COLOR_ index, so the order must hold: entry 5 is COLOR_WINDOW.
  static const COLORREF colors[] = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(192, 192, 192),  // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(255, 255, 255),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
  };
  // An index outside the table gives 0, which is also black, so a caller cannot tell the two
  // apart.
  if (nIndex < 0 || nIndex >= int(sizeof colors / sizeof colors[0])) return 0;
  return colors[nIndex];
}

namespace win16 {

// Brushes are made on first use and shared by later callers; an index out of range gives 0.
HBRUSH SysColorBrush(int index) {
  static HBRUSH brushes[COLOR_BTNHIGHLIGHT + 1] = {};
  if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
  // A remembered handle may no longer name a brush, so it is looked up each time and replaced if
  // stale.
  if (!brushes[index] || !gdi::Lookup(brushes[index], gdi::Kind::Brush))
    brushes[index] = gdi::CreateSystemBrush(GetSysColor(index));
  return brushes[index];
}

HBRUSH ClassBrush(HBRUSH brush) {
  // Small values are a colour index plus one, which leaves 0 free to mean no brush: 6 becomes
  // index 5, COLOR_WINDOW.
  if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) return SysColorBrush(brush - 1);
  return gdi::Lookup(brush, gdi::Kind::Brush) ? brush : 0;
}

}  // namespace win16
