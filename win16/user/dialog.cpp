// Dialog creation and the modal loop: a template becomes a dialog window
// with its controls in template order, WM_SETFONT and WM_INITDIALOG, the
// focus on the first tab stop; DialogBoxIndirect runs it with the owner
// disabled until EndDialog, then destroys it.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "user/controls.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "win16/accounting.h"

namespace win16 {

namespace {

std::unordered_map<HWND, std::unique_ptr<DialogRecord>> gDialogs;
// Records of dialogs being created, not yet bound to their window (the
// innermost creation last).
std::vector<std::unique_ptr<DialogRecord>> gCreating;

// Turns dialog units into pixels (base 0: the values are pixels already).
int UnitsX(int v, int baseX) { return baseX ? v * baseX / 4 : v; }
int UnitsY(int v, int baseY) { return baseY ? v * baseY / 8 : v; }

// Moves a new control to the bottom of the dialog's z-order, so that the
// children run in template order (which is the tab order).
void PutLast(Window* dlg, HWND ctl) {
  auto& v = dlg->children;
  auto it = std::find(v.begin(), v.end(), ctl);
  if (it == v.end()) return;
  v.erase(it);
  v.push_back(ctl);
}

// Drops a record that never reached WM_NCDESTROY (a creation that failed).
void DropRecord(DialogRecord* rec) {
  for (auto it = gCreating.begin(); it != gCreating.end(); ++it) {
    if (it->get() == rec) {
      if (rec->ownsFont && rec->font) DialogFontDelete(rec->font);
      gCreating.erase(it);
      return;
    }
  }
  for (auto it = gDialogs.begin(); it != gDialogs.end(); ++it) {
    if (it->second.get() == rec) {
      DialogRelease(it->first);
      return;
    }
  }
}

// Keeps a popup dialog on the screen.
void KeepOnScreen(RECT* rc) {
  int sw = ScreenWidth(), sh = ScreenHeight();
  if (rc->right > sw) OffsetRect(rc, sw - rc->right, 0);
  if (rc->bottom > sh) OffsetRect(rc, 0, sh - rc->bottom);
  if (rc->left < 0) OffsetRect(rc, -rc->left, 0);
  if (rc->top < 0) OffsetRect(rc, 0, -rc->top);
}

// Creates the controls in template order, each with the dialog font.
bool CreateControls(HWND dlg, HINSTANCE hinst, const DlgTemplate& tpl, DialogRecord* rec) {
  int bx = tpl.pixels ? 0 : rec->baseX, by = tpl.pixels ? 0 : rec->baseY;
  for (const DlgItemTemplate& item : tpl.items) {
    int x = UnitsX(item.x, bx), y = UnitsY(item.y, by);
    int cx = UnitsX(item.cx, bx), cy = UnitsY(item.cy, by);
    void* data = item.data.empty() ? nullptr : const_cast<BYTE*>(item.data.data());
    HWND ctl = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                              item.style | WS_CHILD, x, y, cx, cy, dlg, HMENU(item.id), hinst, data);
    if (!IsWindow(dlg)) return false;
    if (!ctl) {
      std::fprintf(stderr, "win16: dialog: control %u of class %s cannot be created\n", unsigned(item.id),
                   item.className.c_str());
      return false;
    }
    PutLast(WinGet(dlg), ctl);
    if (rec->font) SendMessage(ctl, WM_SETFONT, rec->font, FALSE);
    if (!IsWindow(dlg)) return false;
    if (!rec->defId && IsWindow(ctl) && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
      char cls[16];
      GetClassName(ctl, cls, sizeof cls);
      if (lstrcmpi(cls, kButtonClassName) == 0) {
        rec->defId = item.id;
        rec->shownDefault = ctl;
      }
    }
  }
  return true;
}

}  // namespace

DialogRecord* DialogGet(HWND hwnd) {
  auto it = gDialogs.find(hwnd);
  return it == gDialogs.end() ? nullptr : it->second.get();
}

DialogRecord* DialogBind(HWND hwnd) {
  if (DialogRecord* rec = DialogGet(hwnd)) return rec;
  // The first message of a dialog being created binds its record.
  if (!gCreating.empty() && gCreating.back()->hwnd == 0) {
    Window* w = WinGet(hwnd);
    if (w && !w->created) {
      std::unique_ptr<DialogRecord> rec = std::move(gCreating.back());
      gCreating.pop_back();
      rec->hwnd = hwnd;
      DialogRecord* p = rec.get();
      gDialogs.emplace(hwnd, std::move(rec));
      return p;
    }
  }
  return nullptr;
}

int DialogRecordCount() { return int(gDialogs.size() + gCreating.size()); }

void DialogRelease(HWND hwnd) {
  auto it = gDialogs.find(hwnd);
  if (it == gDialogs.end()) return;
  std::unique_ptr<DialogRecord> rec = std::move(it->second);
  gDialogs.erase(it);
  if (rec->modal && !rec->modal->ended) rec->modal->ended = true;
  if (rec->ownsFont && rec->font) DialogFontDelete(rec->font);
}

void DialogsTaskEnded(HTASK htask) {
  for (auto& [h, rec] : gDialogs) {
    Window* w = WinGet(h);
    if (w && w->task == htask) rec->font = 0;
  }
}

void DialogsReset() {
  gDialogs.clear();
  gCreating.clear();
}

HWND DialogCreate(HINSTANCE hinst, const DlgTemplate& tpl, HWND hwndOwner, DLGPROC proc,
                  LPARAM lParamInit, bool modal, UINT msgFilter) {
  EnsureSystemClasses();
  if (hwndOwner && !IsWindow(hwndOwner)) {
    std::fprintf(stderr, "win16: dialog: the owner window does not exist\n");
    return 0;
  }
  auto owned = std::make_unique<DialogRecord>();
  DialogRecord* rec = owned.get();
  rec->msgFilter = msgFilter;
  rec->isModal = modal;
  rec->font = DialogFontCreate(tpl, &rec->baseX, &rec->baseY);
  rec->ownsFont = rec->font != 0;
  if (tpl.hasFont && !rec->font) {
    std::fprintf(stderr, "win16: dialog: its font cannot be created\n");
    return 0;
  }

  DWORD style = tpl.style & ~DWORD(WS_VISIBLE);
  DWORD exStyle = (tpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  int bx = tpl.pixels ? 0 : rec->baseX, by = tpl.pixels ? 0 : rec->baseY;
  RECT rc;
  rc.left = INT16(UnitsX(tpl.x, bx));
  rc.top = INT16(UnitsY(tpl.y, by));
  rc.right = INT16(rc.left + UnitsX(tpl.cx, bx));
  rc.bottom = INT16(rc.top + UnitsY(tpl.cy, by));
  // The template places the client area; the frame goes around it.
  AdjustWindowRectEx(&rc, style, FALSE, exStyle);
  if (!(style & WS_CHILD)) {
    if (hwndOwner && !(tpl.style & DS_ABSALIGN) && !tpl.pixels) {
      POINT origin{0, 0};
      ClientToScreen(hwndOwner, &origin);
      OffsetRect(&rc, origin.x, origin.y);
    }
    KeepOnScreen(&rc);
  }

  const char* cls = tpl.className.empty() ? kDialogClassName : tpl.className.c_str();
  gCreating.push_back(std::move(owned));
  HWND dlg = CreateWindowEx(exStyle, cls, tpl.caption.c_str(), style, rc.left, rc.top, rc.right - rc.left,
                            rc.bottom - rc.top, hwndOwner, 0, hinst, nullptr);
  if (!dlg || DialogGet(dlg) != rec) {
    if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
    DropRecord(rec);
    if (dlg) std::fprintf(stderr, "win16: dialog: class %s does not call DefDlgProc\n", cls);
    return 0;
  }
  // The dialog procedure joins once the window exists: it never sees the
  // creation messages.
  rec->proc = proc;
  if (rec->font) SendMessage(dlg, WM_SETFONT, rec->font, FALSE);
  if (!IsWindow(dlg) || !CreateControls(dlg, hinst, tpl, rec)) {
    if (IsWindow(dlg)) DestroyWindow(dlg);
    return 0;
  }

  HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
  if (SendMessage(dlg, WM_INITDIALOG, first, lParamInit) && IsWindow(dlg)) {
    // The procedure may have moved things: take the first tab stop again.
    first = GetNextDlgTabItem(dlg, 0, FALSE);
    if (first) DialogSetFocus(dlg, first);
  }
  if (!IsWindow(dlg)) return 0;
  // A modal dialog is shown by its modal loop, once the owner is disabled.
  if ((tpl.style & WS_VISIBLE) && !modal) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    if (IsWindow(dlg)) UpdateWindow(dlg);
  }
  return IsWindow(dlg) ? dlg : 0;
}

namespace {

// Ties a modal run to its dialog's record for as long as the run's frame
// lives: the task may be unwound from inside the loop (a run that stops ends
// every task), and the record, released later, must not reach a dead frame.
struct ModalBinding {
  HWND dlg;
  ModalRun* run;
  ~ModalBinding() {
    DialogRecord* rec = DialogGet(dlg);
    if (rec && rec->modal == run) rec->modal = nullptr;
  }
};

}  // namespace

int DialogRunModal(HWND dlg, HWND hwndOwner, UINT msgFilter) {
  ModalRun run;
  DialogRecord* rec = DialogGet(dlg);
  if (!rec) return -1;
  rec->modal = &run;
  ModalBinding binding{dlg, &run};
  run.ended = rec->ended;
  run.result = rec->result;
  Window* ownerTop = hwndOwner ? WinTopLevel(WinGet(hwndOwner)) : nullptr;
  HWND owner = ownerTop ? ownerTop->hwnd : 0;
  bool disabled = false;
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabled = true;
  }
  // Shown whatever its style says, unless it ended in WM_INITDIALOG.
  if (!run.ended && IsWindow(dlg)) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    if (IsWindow(dlg)) UpdateWindow(dlg);
  }
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (!run.ended && IsWindow(dlg)) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
      DWORD style = DWORD(GetWindowLong(dlg, GWL_STYLE));
      if (owner && !(style & DS_NOIDLEMSG)) SendMessage(owner, WM_ENTERIDLE, msgFilter, dlg);
      if (run.ended || !IsWindow(dlg)) break;
    }
    if (!GetMessage(&msg, 0, 0, 0)) {
      // WM_QUIT ends the dialog and is left for the task's own loop.
      quit = true;
      quitCode = int(INT16(msg.wParam));
      break;
    }
    if (CallMsgFilter(&msg, int(msgFilter))) continue;
    if (!IsWindow(dlg) || !IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  int result = run.ended ? run.result : 0;
  if ((rec = DialogGet(dlg)) && rec->modal == &run) rec->modal = nullptr;
  // The owner takes the activation back when the dialog goes.
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

}  // namespace win16

using namespace win16;

namespace {

// Reads a template from a global block.
bool TemplateFromBlock(HGLOBAL h, DlgTemplate* tpl) {
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  if (!p) {
    std::fprintf(stderr, "win16: DialogBoxIndirect: the template handle names no memory block\n");
    return false;
  }
  std::string error;
  bool ok = ReadDlgTemplate(p, GlobalSize(h), tpl, &error);
  GlobalUnlock(h);
  if (!ok) std::fprintf(stderr, "win16: dialog template: %s\n", error.c_str());
  return ok;
}

}  // namespace

int WINAPI DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc) {
  return DialogBoxIndirectParam(hinst, hglbDlgTemplate, hwndOwner, dlgprc, 0);
}

int WINAPI DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc,
                                  LPARAM lParamInit) {
  if (!CurrentTask()) return -1;
  DlgTemplate tpl;
  if (!TemplateFromBlock(hglbDlgTemplate, &tpl)) return -1;
  HWND dlg = DialogCreate(hinst, tpl, hwndOwner, dlgprc, lParamInit, true, MSGF_DIALOGBOX);
  if (!dlg) return -1;
  return DialogRunModal(dlg, hwndOwner, MSGF_DIALOGBOX);
}

HWND WINAPI CreateDialogIndirect(HINSTANCE hinst, const void FAR* lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc) {
  return CreateDialogIndirectParam(hinst, lpvDlgTmp, hwndOwner, dlgprc, 0);
}

// A template in memory that is not a global block is read up to the 64 KB
// a template can hold at most.
HWND WINAPI CreateDialogIndirectParam(HINSTANCE hinst, const void FAR* lpvDlgTmp, HWND hwndOwner,
                                      DLGPROC dlgprc, LPARAM lParamInit) {
  if (!CurrentTask() || !lpvDlgTmp) return 0;
  std::size_t size = 0xFFFF;
  if (HGLOBAL h = GlobalHandle(lpvDlgTmp)) size = GlobalSize(h);
  DlgTemplate tpl;
  std::string error;
  if (!ReadDlgTemplate(static_cast<const BYTE*>(lpvDlgTmp), size, &tpl, &error)) {
    std::fprintf(stderr, "win16: dialog template: %s\n", error.c_str());
    return 0;
  }
  return DialogCreate(hinst, tpl, hwndOwner, dlgprc, lParamInit, false, MSGF_DIALOGBOX);
}

BOOL WINAPI EndDialog(HWND hwndDlg, int nResult) {
  DialogRecord* rec = DialogGet(hwndDlg);
  if (!rec) return FALSE;
  rec->ended = true;
  rec->result = nResult;
  if (rec->modal) {
    rec->modal->ended = true;
    rec->modal->result = nResult;
  } else if (!rec->isModal) {
    // A modeless dialog has no loop to end: it is hidden, and its owner
    // destroys it.
    ShowWindow(hwndDlg, SW_HIDE);
  }
  return TRUE;
}
