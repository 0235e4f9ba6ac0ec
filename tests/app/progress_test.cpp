// What the installer's progress procedure shows for each file.
#include "app/install.h"

#include <gtest/gtest.h>

#include "app/setupstr.h"
#include "dlgkit/gauge.h"
#include "dlgkit/helpers.h"
#include "dlgkit/meter.h"
#include "support/test_strings.h"
#include "win16/win16test.h"

namespace {

struct Shown {
  std::string line1, line2;
  WORD position, total;
};
// Global because the work procedure receives only a DWORD; the values are copied out since the
// dialog has gone when they are checked.
std::vector<Shown> gShown;

void Look() {
  HWND dialog = CurrentGaugeDialog->dialog;
  Shown s;
  char buf[100];
  GetDlgItemText(dialog, IDC_GAUGE_LINE1, buf, sizeof buf);
  s.line1 = buf;
  GetDlgItemText(dialog, IDC_GAUGE_LINE2, buf, sizeof buf);
  s.line2 = buf;
  HLOCAL h = HLOCAL(GetWindowLong(GetDlgItem(dialog, IDC_GAUGE_METER), 0));
  METERSTATE* m = static_cast<METERSTATE*>(LocalLock(h));
  s.position = WORD(m->position);
  s.total = WORD(m->total);
  LocalUnlock(h);
  gShown.push_back(s);
}

void CALLBACK Work(DWORD) {
  EXPECT_EQ(InstallProgressProc("FIRST.TXT", 0, 3, 0), 0);
  Look();
  InstallProgressProc("LAST.EXE", 2, 3, 0);
  Look();
  // A package's file count spans all 16 bits; it reaches the meter whole.
  InstallProgressProc("LAST.DAT", 65534, 65535, 0);
  Look();
}

TEST(InstallProgress, ShowsTheLineTheFileAndTheFilesSoFar) {
  Win16Reset();
  SetSampleStrings();
  SetTestString(S_PROGRESS_LINE, std::string(60, 'C'));
  gShown.clear();
  w16test::RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterMeterClass(hinst);
    DialogBrush = CreateSolidBrush(DIALOG_BRUSH_COLOR);
    GAUGEDIALOGPARAMS p = {};
    p.caption = "Progress";
    p.buttonLabel = "Abandon";
    p.work = Work;
    EXPECT_EQ(GaugeDialog(hinst, 0, &p), 1);
    DeleteObject(DialogBrush);
    DialogBrush = 0;
    UnregisterMeterClass(hinst);
  });
  ASSERT_EQ(gShown.size(), 3u);
  EXPECT_EQ(gShown[0].line1, std::string(50, 'C'));
  EXPECT_EQ(gShown[0].line2, "FIRST.TXT");
  EXPECT_EQ(gShown[0].position, 1);
  EXPECT_EQ(gShown[0].total, 3);
  EXPECT_EQ(gShown[1].line2, "LAST.EXE");
  EXPECT_EQ(gShown[1].position, 3) << "the last file fills the meter";
  EXPECT_EQ(gShown[2].position, 65535);
  EXPECT_EQ(gShown[2].total, 65535);
  EXPECT_EQ(Win16EndedTasks().back().leftovers.Total(), 0);
  Win16Reset();
}

}  // namespace
