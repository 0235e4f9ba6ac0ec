// The percentage meter control, class ZWCSMETER: a horizontal bar whose
// filled part shows the colours swapped, with the percentage centred over
// it and drawn in both colour pairs, split where the filled part ends.
#pragma once

#include "win16/windows.h"

#define METER_CLASS "ZWCSMETER"

// Messages: the total (100 per cent) and the position, each in wParam as an
// unsigned 16-bit value (0 to 65535, a package's whole range of files); each
// repaints the meter at once when it changes what the meter shows.
#define MM_SETTOTAL (WM_USER)
#define MM_SETPOSITION (WM_USER + 1)

// The values a new meter starts with: it shows 200% until it is set.
#define METER_INITIAL_POSITION 100
#define METER_INITIAL_TOTAL 50

// The per-window record, in the instance's local heap; the window's extra
// bytes hold its handle.
struct METERSTATE {
  LONG position;
  LONG total;
};

// The percentage a meter shows for its values (low 16 bits each, unsigned):
// 100 times position over total, rounded down, in 32-bit arithmetic; 0 for a
// total of 0. A position past the total gives more than 100.
DWORD MeterPercent(WORD position, WORD total);

// Registers the class as an application-global class of the instance, so
// that dialog templates of any module can name it. Returns RegisterClass's
// result.
ATOM RegisterMeterClass(HINSTANCE instance);
BOOL UnregisterMeterClass(HINSTANCE instance);

// The exported window procedure of the class.
// C linkage: the module exports it under this very name.
extern "C" LRESULT CALLBACK METERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
