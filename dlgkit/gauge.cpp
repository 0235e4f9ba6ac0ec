#include "dlgkit/gauge.h"

#include "base/alloc.h"
#include "dlgkit/helpers.h"
#include "dlgkit/meter.h"
#include "dlgkit/runner.h"
#include "dlgkit/template.h"

INSTANCE_DATA GAUGEDIALOGPARAMS FAR* CurrentGaugeDialog = nullptr;
INSTANCE_DATA BOOL GaugeFirstPaint = FALSE;

#define GAUGE_DIALOG_STYLE \
  (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT)

// Builds the dialog's template: two text lines, the meter and the button.
// 0 when memory runs out (nothing stays allocated).
static HGLOBAL BuildGaugeTemplate(const GAUGEDIALOGPARAMS FAR* params) {
  HGLOBAL h = DlgTemplateCreate(GAUGE_DIALOG_STYLE, 20, 39, 206, 78, "", "", params->caption, 8,
                                "MS Sans Serif");
  if (!h) return 0;
  const DLGITEMSPEC items[] = {
      {7, 6, 192, 8, IDC_GAUGE_LINE1, params->staticStyle, "STATIC", ""},
      {7, 19, 192, 8, IDC_GAUGE_LINE2, params->staticStyle, "STATIC", ""},
      {7, 38, 192, 14, IDC_GAUGE_METER, WS_BORDER, METER_CLASS, ""},
      {78, 58, 50, 14, IDCANCEL, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON",
       params->buttonLabel},
  };
  h = DlgTemplateAddItems(h, items, INT16(sizeof(items) / sizeof(items[0])));
  if (!h) return 0;
  DlgTemplateFinish(h);
  return h;
}

INT16 GaugeDialog(HINSTANCE instance, HWND owner, GAUGEDIALOGPARAMS FAR* params) {
  HGLOBAL hTemplate = BuildGaugeTemplate(params);
  if (!hTemplate) return -1;
  GAUGEDIALOGPARAMS FAR* saved = CurrentGaugeDialog;
  CurrentGaugeDialog = params;
  INT16 result = RunDialog(instance, hTemplate, owner, reinterpret_cast<FARPROC>(ZWINGAUGEDLGPROC));
  CurrentGaugeDialog = saved;
  GlobalFree(hTemplate);
  return result;
}

// The dialog starts: known to the update operations, centred, the focus on
// its button, the work to start after the first paint.
static void GaugeInit(HWND hwnd, GAUGEDIALOGPARAMS FAR* params) {
  params->dialog = hwnd;
  params->result = 1;
  CenterOverParent(hwnd);
  GaugeFirstPaint = TRUE;
  SetFocus(GetDlgItem(hwnd, IDCANCEL));
}

// The controls paint themselves; the first paint posts the start command.
static void GaugePaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  if (GaugeFirstPaint) {
    PostMessage(hwnd, WM_COMMAND, GAUGE_START_COMMAND, 0);
    GaugeFirstPaint = FALSE;
  }
}

// The button (or Enter, or Escape) asks to stop: the result says so, and
// the cancel procedure is told; the work goes on all the same.
static void GaugeButton(GAUGEDIALOGPARAMS FAR* params, WPARAM id) {
  params->result = 0;
  if (id == IDCANCEL && params->cancel) params->cancel(params->user);
}

DLGRESULT CALLBACK ZWINGAUGEDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  GAUGEDIALOGPARAMS FAR* params = CurrentGaugeDialog;
  switch (message) {
    case WM_INITDIALOG:
      GaugeInit(hwnd, params);
      return FALSE;
    case WM_PAINT:
      GaugePaint(hwnd);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        GaugeButton(params, wParam);
      } else if (wParam == GAUGE_START_COMMAND) {
        if (params->work) params->work(params->user);
        EndDialog(hwnd, params->result);
      }
      return TRUE;
    default:
      return DialogCtlColorAnswer(hwnd, message, wParam, lParam);
  }
}

// Shows at most the first 50 characters of text in one of the lines.
static void GaugeSetLine(int id, LPCSTR text) {
  if (!CurrentGaugeDialog) return;
  char line[80];
  BoundedCopy(line, text, GAUGE_LINE_MAX);
  SetDlgItemText(CurrentGaugeDialog->dialog, id, line);
}

void GaugeSetLine1(LPCSTR text) { GaugeSetLine(IDC_GAUGE_LINE1, text); }

void GaugeSetLine2(LPCSTR text) { GaugeSetLine(IDC_GAUGE_LINE2, text); }

void GaugeSetMeter(WORD position, WORD total) {
  if (!CurrentGaugeDialog) return;
  HWND dialog = CurrentGaugeDialog->dialog;
  SendDlgItemMessage(dialog, IDC_GAUGE_METER, MM_SETTOTAL, WPARAM(total), 0);
  SendDlgItemMessage(dialog, IDC_GAUGE_METER, MM_SETPOSITION, WPARAM(position), 0);
}

void GaugePump() {
  if (!CurrentGaugeDialog) return;
  while (PumpOneMessage(CurrentGaugeDialog->dialog)) {
  }
}
