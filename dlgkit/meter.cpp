#include "dlgkit/meter.h"

#include <algorithm>

#include "dlgkit/helpers.h"

ATOM RegisterMeterClass(HINSTANCE instance) {
  WNDCLASS wc = WNDCLASS();
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = METERWNDPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = WINDOW_HLOCAL_BYTES;
  wc.hInstance = instance;
  wc.hIcon = 0;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = 0;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = METER_CLASS;
  return RegisterClass(&wc);
}

BOOL UnregisterMeterClass(HINSTANCE instance) { return UnregisterClass(METER_CLASS, instance); }

DWORD MeterPercent(WORD position, WORD total) {
  if (total == 0) return 0;
  // 100 times 65535 needs more than 16 bits: the product is taken in 32
  // unsigned bits, whatever the width of int.
  return (DWORD(position) * DWORD(100)) / DWORD(total);
}

// Reads the meter's values, low 16 bits each, unsigned; a meter without its
// record shows 0 of 0.
static void GetMeterValues(HWND hwnd, WORD* position, WORD* total) {
  HLOCAL h = GetWindowHlocal(hwnd, 0);
  METERSTATE* state = h ? static_cast<METERSTATE*>(LocalLock(h)) : nullptr;
  if (!state) {
    *position = 0;
    *total = 0;
    return;
  }
  *position = WORD(state->position);
  *total = WORD(state->total);
  LocalUnlock(h);
}

// What a meter of the given width shows for a pair of values: the
// percentage and the right edge of the filled part, as MeterPaint draws them.
// A position past the total fills the whole width (the edge never passes
// it, so it stays within 16 bits).
static void MeterShows(WORD position, WORD total, INT16 width, DWORD* percent, INT16* edge) {
  if (total == 0) {
    total = 1;
    position = 0;
  }
  *percent = MeterPercent(position, total);
  DWORD w = width > 0 ? DWORD(width) : DWORD(0);
  DWORD filled = position >= total ? w : (DWORD(position) * w) / DWORD(total);
  *edge = INT16(filled);
}

// Stores one of the values and repaints the meter at once, without erasing,
// when that changes what it shows: a value that moves neither the
// percentage nor the edge of the filled part paints nothing.
static void SetMeterValue(HWND hwnd, bool total, WORD value) {
  HLOCAL h = GetWindowHlocal(hwnd, 0);
  METERSTATE* state = h ? static_cast<METERSTATE*>(LocalLock(h)) : nullptr;
  BOOL changed = TRUE;
  RECT strip;
  BOOL stripOnly = FALSE;
  if (state && (total ? state->total : state->position) == LONG(value)) {
    // The same value again (the total, on every file) shows the same.
    changed = FALSE;
    LocalUnlock(h);
  } else if (state) {
    RECT client;
    GetClientRect(hwnd, &client);
    INT16 width = INT16(client.right - client.left);
    DWORD percentBefore, percentAfter;
    INT16 edgeBefore, edgeAfter;
    MeterShows(WORD(state->position), WORD(state->total), width, &percentBefore, &edgeBefore);
    if (total)
      state->total = value;
    else
      state->position = value;
    MeterShows(WORD(state->position), WORD(state->total), width, &percentAfter, &edgeAfter);
    changed = percentAfter != percentBefore || edgeAfter != edgeBefore;
    if (changed && percentAfter == percentBefore) {
      // Only the edge moved: what lies between its old and new place is all
      // that shows differently.
      strip.left = INT16(std::max(0, std::min(int(edgeBefore), int(edgeAfter))));
      strip.right = INT16(std::min(int(width), std::max(int(edgeBefore), int(edgeAfter))));
      strip.top = 0;
      strip.bottom = INT16(client.bottom - client.top);
      stripOnly = strip.left < strip.right;
    }
    LocalUnlock(h);
  }
  if (changed) InvalidateRect(hwnd, stripOnly ? &strip : nullptr, FALSE);
  UpdateWindow(hwnd);
}

// Takes the record; a meter that cannot have one is not created.
static LRESULT MeterCreate(HWND hwnd) {
  HLOCAL h = LocalAlloc(LMEM_FIXED, sizeof(METERSTATE));
  if (!h) return -1;
  METERSTATE* state = static_cast<METERSTATE*>(LocalLock(h));
  state->position = METER_INITIAL_POSITION;
  state->total = METER_INITIAL_TOTAL;
  LocalUnlock(h);
  SetWindowHlocal(hwnd, 0, h);
  return 0;
}

static void MeterDestroy(HWND hwnd) {
  HLOCAL h = GetWindowHlocal(hwnd, 0);
  if (h) LocalFree(h);
  SetWindowHlocal(hwnd, 0, 0);
}

// Exchanges the text and background colours of the device context.
static void SwapColours(HDC hdc) {
  COLORREF back = GetBkColor(hdc);
  COLORREF text = SetTextColor(hdc, back);
  SetBkColor(hdc, text);
}

// Paints the bar: the filled part with the colours swapped, then the empty
// part with them as they are, the same centred text clipped to each part.
static void MeterPaint(HWND hwnd) {
  WORD position;
  WORD total;
  GetMeterValues(hwnd, &position, &total);
  RECT client;
  GetClientRect(hwnd, &client);
  INT16 width = INT16(client.right - client.left);
  INT16 height = INT16(client.bottom - client.top);
  DWORD percent;
  INT16 edge;
  MeterShows(position, total, width, &percent, &edge);
  char text[10];  // at most "6553500%"
  int length = wsprintf(text, "%lu%%", percent);

  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  SetBkColor(hdc, RGB(255, 255, 255));
  SetTextColor(hdc, RGB(0, 0, 255));
  HWND parent = GetParent(hwnd);
  HBRUSH brush = SendCtlColor(parent, hdc, hwnd, CTLCOLOR_METER);
  if (brush) SelectObject(hdc, brush);
  SetTextAlign(hdc, TA_CENTER | TA_TOP);
  SwapColours(hdc);

  RECT part;
  part.left = 0;
  part.top = 0;
  part.right = edge;
  part.bottom = height;

  DWORD extent = GetTextExtent(hdc, "X", 1);
  INT16 x = INT16(width / 2);
  INT16 y = INT16((height - INT16(HIWORD(extent))) / 2);
  ExtTextOut(hdc, x, y, ETO_CLIPPED | ETO_OPAQUE, &part, text, UINT(length), nullptr);

  part.left = part.right;
  part.right = width;
  SwapColours(hdc);
  ExtTextOut(hdc, x, y, ETO_CLIPPED | ETO_OPAQUE, &part, text, UINT(length), nullptr);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK METERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return MeterCreate(hwnd);
    case WM_DESTROY:
      MeterDestroy(hwnd);
      return 0;
    case WM_PAINT:
      MeterPaint(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case MM_SETTOTAL:
      SetMeterValue(hwnd, true, WORD(wParam));
      return 0;
    case MM_SETPOSITION:
      SetMeterValue(hwnd, false, WORD(wParam));
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
