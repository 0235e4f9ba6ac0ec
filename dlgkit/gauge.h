// The progress dialog: two text lines, a percentage meter and one button,
// running a piece of work as soon as it has first been painted. The work
// keeps the dialog alive by calling the update operations, which pump the
// task's messages.
#pragma once

#include "base/instance.h"
#include "win16/windows.h"

// Control ids of the dialog, and the private command that starts the work.
#define IDC_GAUGE_LINE1 100
#define IDC_GAUGE_LINE2 101
#define IDC_GAUGE_METER 102
#define GAUGE_START_COMMAND 13

// The longest text a line shows.
#define GAUGE_LINE_MAX 50

typedef void (*GAUGEPROC)(DWORD user);

struct GAUGEDIALOGPARAMS {
  LPCSTR caption;
  LPCSTR buttonLabel;
  GAUGEPROC work;        // run once, after the first paint
  GAUGEPROC cancel;      // or null: called each time the button is pressed
  DWORD user;            // handed to both procedures
  DWORD staticStyle;     // style of both text lines (SS_CENTER, ...)
  HWND dialog;           // set when the dialog starts
  BYTE result;           // 1, or 0 once the button has been pressed
};

// The running progress dialog's descriptor; null while none runs.
extern INSTANCE_DATA GAUGEDIALOGPARAMS FAR* CurrentGaugeDialog;
// Set when the dialog starts, cleared by its first paint.
extern INSTANCE_DATA BOOL GaugeFirstPaint;

// Shows the dialog and runs the work in it. Returns the result field as it
// stood when the work returned, or -1 when the dialog cannot be created (the
// work is then not run).
INT16 GaugeDialog(HINSTANCE instance, HWND owner, GAUGEDIALOGPARAMS FAR* params);

// The exported dialog procedure.
// C linkage: the module exports it under this very name.
extern "C" DLGRESULT CALLBACK ZWINGAUGEDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// For the work procedure: the upper and lower text lines (at most 50
// characters each), the meter (total first, then position), and handling
// every pending message.
void GaugeSetLine1(LPCSTR text);
void GaugeSetLine2(LPCSTR text);
void GaugeSetMeter(WORD position, WORD total);
void GaugePump();
