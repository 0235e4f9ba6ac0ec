// The dialog runner: what it hands out and takes back around a run, a
// dialog that cannot be created, and the filter's frame.
#include "dlgkit/runner.h"

#include "dlgkit/filter.h"
#include "dlgkit/template.h"
#include "scripted.h"

namespace {

int gInits = 0;
bool gFrameDuringRun = false;

BOOL CALLBACK EndAtOnce(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    ++gInits;
    gFrameDuringRun = CurrentFilterFrame != nullptr;
    EndDialog(hwnd, 42);
    return TRUE;
  }
  return FALSE;
}

// A template whose one control names a class that does not exist, or a
// button.
HGLOBAL Template(const char* controlClass) {
  HGLOBAL h = DlgTemplateCreate(WS_POPUP | WS_CAPTION | DS_SETFONT, 10, 10, 100, 50, "", "", "Run", 8,
                                "MS Sans Serif");
  HGLOBAL g = DlgTemplateAddItem(h, 5, 5, 40, 14, IDOK, 0, controlClass, "OK", 0, nullptr);
  DlgTemplateFinish(g);
  return g;
}

class Runner : public kittest::ScriptedTest {};

TEST_F(Runner, BothRunnersReturnTheDialogsResultAndKeepNothing) {
  struct Row {
    const char* what;
    const char* control;
    bool filtered;
    INT16 result;
    int inits;
  };
  const Row rows[] = {
      {"filtered", "BUTTON", true, 42, 1},
      {"plain", "BUTTON", false, 42, 1},
      {"filtered, cannot be created", "NOSUCHCLASS", true, -1, 0},
      {"plain, cannot be created", "NOSUCHCLASS", false, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    gInits = 0;
    gFrameDuringRun = false;
    RunScripted("", [&](HINSTANCE hinst) {
      HGLOBAL t = Template(r.control);
      ASSERT_NE(t, 0);
      FARPROC proc = reinterpret_cast<FARPROC>(EndAtOnce);
      INT16 result = r.filtered ? RunDialogWithFilter(hinst, t, 0, proc, NO_HELP_CONTEXT)
                                : RunDialog(hinst, t, 0, proc);
      EXPECT_EQ(result, r.result);
      EXPECT_EQ(CurrentFilterFrame, nullptr);
      EXPECT_NE(GlobalSize(t), 0u) << "the template stays the caller's";
      GlobalFree(t);
    });
    EXPECT_EQ(gInits, r.inits);
    EXPECT_EQ(gFrameDuringRun, r.filtered && r.inits > 0);
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  }
}

}  // namespace
