// The progress dialog: its work runs once after the first paint, the lines
// and the meter it sets, the button during the work, and a dialog that
// cannot be built.
#include "dlgkit/gauge.h"

#include <cstring>

#include "dlgkit/helpers.h"
#include "dlgkit/meter.h"
#include "scripted.h"

namespace {

// Filled in by the work and cancel procedures while the dialog is up, and read by the tests after
// it has closed.
struct Work {
  int runs = 0;
  int cancels = 0;
  bool painted = false;       // the first paint came before the work
  std::string line1, line2;   // as the dialog shows them
  INT16 position = 0, total = 0;
  // Holds the number of button presses to wait for, since the loops compare it with cancels; at 0
  // neither loop runs.
  int pumpsUntilCancel = 0;   // pump until the button was pressed (0: pump once)
};
Work gWork;

// Works only while the dialog is open, because it goes through CurrentGaugeDialog, which is null
// again afterwards.
std::string Text(int id) {
  char buf[100];
  GetDlgItemText(CurrentGaugeDialog->dialog, id, buf, sizeof buf);
  return buf;
}

void MeterValues(INT16* position, INT16* total) {
  HWND meter = GetDlgItem(CurrentGaugeDialog->dialog, IDC_GAUGE_METER);
  // The meter keeps the handle of its state in its window data at offset 0. The state must be
  // locked to be read, and the values are copied out before the unlock.
  HLOCAL h = HLOCAL(GetWindowLong(meter, 0));
  METERSTATE* s = static_cast<METERSTATE*>(LocalLock(h));
  *position = INT16(s->position);
  *total = INT16(s->total);
  LocalUnlock(h);
}

void CALLBACK TheWork(DWORD user) {
  EXPECT_EQ(user, 5u);
  ++gWork.runs;
  gWork.painted = !GaugeFirstPaint;
  GaugeSetLine1("Copying...");
  GaugeSetLine2(std::string(60, 'N').c_str());
  GaugeSetMeter(3, 8);
  // The lines and the meter are read back after one pump, while the dialog still exists.
  GaugePump();
  gWork.line1 = Text(IDC_GAUGE_LINE1);
  gWork.line2 = Text(IDC_GAUGE_LINE2);
  MeterValues(&gWork.position, &gWork.total);
  // For two presses, this loop stops after the first, when result turns 0 with cancels at 1, and
  // the next loop pumps until cancels is 2. The bound on i turns a press that never comes into a
  // failed check instead of a hang.
  for (int i = 0; i < 100000 && gWork.pumpsUntilCancel > gWork.cancels && CurrentGaugeDialog->result; ++i)
    GaugePump();
  // More presses while the work goes on.
  for (int i = 0; i < 100000 && gWork.pumpsUntilCancel > gWork.cancels; ++i) GaugePump();
}

void CALLBACK OnCancel(DWORD user) {
  EXPECT_EQ(user, 5u);
  ++gWork.cancels;
}

class Gauge : public kittest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The procedures are plain callbacks and report through this global, so it has to be reset for
    // each test.
    gWork = Work();
    params = GAUGEDIALOGPARAMS{};
    params.caption = "Progress";
    params.buttonLabel = "Abandon";
    params.work = TheWork;
    params.user = 5;
    params.staticStyle = SS_CENTER;
  }
  void Run(const std::string& script) {
    RunScripted(script, [&](HINSTANCE hinst) {
      // The dialog contains a meter control, so its window class must be registered before the
      // dialog is created.
      ASSERT_NE(RegisterMeterClass(hinst), 0);
      DialogBrush = CreateSolidBrush(DIALOG_BRUSH_COLOR);
      result = GaugeDialog(hinst, 0, &params);
      EXPECT_EQ(CurrentGaugeDialog, nullptr);
      DeleteObject(DialogBrush);
      DialogBrush = 0;
      UnregisterMeterClass(hinst);
    });
  }
  GAUGEDIALOGPARAMS params;
  // No test expects -2, so a run that never reached GaugeDialog is noticed.
  INT16 result = -2;
};

TEST_F(Gauge, TheWorkRunsOnceAfterTheFirstPaint) {
  Run("");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(gWork.runs, 1);
  EXPECT_TRUE(gWork.painted);
  EXPECT_EQ(gWork.line1, "Copying...");
  EXPECT_EQ(gWork.line2, std::string(50, 'N')) << "cut to 50 characters";
  EXPECT_EQ(gWork.position, 3);
  EXPECT_EQ(gWork.total, 8);
}

// ESCAPE and a click on the button both count as presses. The script waits for the text that the
// work sets, so neither comes before the work has started. The result drops to 0, yet the work
// goes on until it returns by itself.
TEST_F(Gauge, TheButtonChangesTheResultButNotTheWork) {
  params.cancel = OnCancel;
  gWork.pumpsUntilCancel = 2;
  Run("wait-text \"Copying...\"\nkey ESCAPE\nsleep 50\nclick \"Abandon\"\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(gWork.runs, 1);
  EXPECT_EQ(gWork.cancels, 2) << "each press calls the cancel procedure";
}

TEST_F(Gauge, WithoutCancelTheButtonSetsTheResult) {
  params.work = [](DWORD) {
    GaugeSetLine1("Copying...");
    for (int i = 0; i < 100000 && CurrentGaugeDialog->result; ++i) GaugePump();
  };
  Run("wait-text \"Copying...\"\nkey RETURN\n");
  EXPECT_EQ(result, 0);
}

TEST_F(Gauge, ADialogThatCannotBeBuiltRunsNoWork) {
  // Each pass makes a different allocation fail, so that building the dialog breaks off at
  // different stages.
  for (int skip : {0, 2, 4}) {
    SCOPED_TRACE(skip);
    RunScripted("", [&](HINSTANCE hinst) {
      Win16FailAllocations(skip, 1);
      result = GaugeDialog(hinst, 0, &params);
      // Failures are switched off before the task ends, so that its cleanup is not hit.
      Win16FailAllocations(0, 0);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(gWork.runs, 0);
    // SetUp runs once per test, so each pass has to restore the starting state and the screen for
    // the next.
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  }
}

}  // namespace
