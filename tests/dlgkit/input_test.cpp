// The input dialog: picking the button labels, OK and Cancel with what
// comes back, upper-case entry, the longest text, a validate procedure,
// and a dialog that cannot be built.
#include "dlgkit/input.h"

#include <cstring>

#include "dlgkit/filter.h"
#include "dlgkit/helpers.h"
#include "scripted.h"

namespace {

// Lines count from 0, and an index past the last line gives an empty string. Only the newline ends
// a line, so a carriage return before it stays in the result. The limit leaves out the NUL: with
// 3, "Abcdefgh" becomes "Abc".
TEST(PickLine, CopiesOneLineWithoutItsNewline) {
  struct Row {
    const char* lines;
    INT16 index;
    INT16 max;
    const char* expected;
  };
  const Row rows[] = {
      {"Next\nCancel", 0, 29, "Next"},
      {"Next\nCancel", 1, 29, "Cancel"},
      {"One\nTwo\nThree", 1, 29, "Two"},
      {"One\nTwo\nThree", 2, 29, "Three"},
      {"OK\n", 1, 29, ""},
      {"OK\r\nCancel", 0, 29, "OK\r"},
      {"OnlyOne", 1, 29, ""},
      {"A\nB", 5, 29, ""},
      {"", 0, 29, ""},
      {"Abcdefgh\nX", 0, 3, "Abc"},
  };
  for (const Row& r : rows) {
    char dst[32];
    // The fill makes a missing NUL or an untouched destination show up in the comparison.
    std::memset(dst, '#', sizeof dst);
    PickLine(dst, r.lines, r.index, r.max);
    EXPECT_STREQ(dst, r.expected) << r.lines << " #" << r.index;
  }
}

// What the dialog showed, read by the validate procedure inside it.
struct Seen {
  std::string prompt, ok, cancel, edit, caption;
  int validations = 0;
};
Seen gSeen;
// The answer that Record gives: TRUE lets the dialog close, FALSE keeps it open.
BOOL gAccept = TRUE;

// Serves as the validate procedure and as the tests' view into the dialog. It runs while the
// dialog is the active window, so GetActiveWindow finds it and its controls can still be read.
BOOL CALLBACK Record(LPSTR text, DWORD user) {
  EXPECT_EQ(user, 77u);
  HWND dialog = GetActiveWindow();
  char buf[100];
  GetDlgItemText(dialog, IDC_INPUT_PROMPT, buf, sizeof buf);
  gSeen.prompt = buf;
  GetDlgItemText(dialog, IDOK, buf, sizeof buf);
  gSeen.ok = buf;
  GetDlgItemText(dialog, IDCANCEL, buf, sizeof buf);
  gSeen.cancel = buf;
  GetWindowText(dialog, buf, sizeof buf);
  gSeen.caption = buf;
  // Taken from the argument and not from the control, to check what the dialog hands to the
  // procedure.
  gSeen.edit = text;
  ++gSeen.validations;
  return gAccept;
}

class Input : public kittest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    gSeen = Seen();
    gAccept = TRUE;
    params = INPUTDIALOGPARAMS{};
    params.caption = "Setup";
    params.prompt = "Where to?";
    // The first line labels the OK button and the second the Cancel button.
    params.labels = "Next\nCancel";
    params.helpContext = NO_HELP_CONTEXT;
    params.user = 77;
  }

  // Runs the dialog over an owner with the buffer's text; result and
  // buffer afterwards.
  void Ask(const std::string& script, const std::string& initial) {
    RunScripted(script, [&](HINSTANCE hinst) {
      DialogBrush = CreateSolidBrush(DIALOG_BRUSH_COLOR);
      // The buffer goes in as the initial text and comes out as the answer, so initial must fit
      // into it together with its NUL.
      std::strcpy(buffer, initial.c_str());
      result = InputDialog(hinst, 0, &params, buffer);
      // Both globals must be null again however the dialog ended; otherwise they would still point
      // at state of the finished run.
      EXPECT_EQ(CurrentInputDialog, nullptr);
      EXPECT_EQ(CurrentFilterFrame, nullptr);
      DeleteObject(DialogBrush);
      DialogBrush = 0;
    });
  }

  INPUTDIALOGPARAMS params;
  char buffer[INPUT_TEXT_SIZE];
  // Differs from 1, 0 and -1, the results the tests expect, so a dialog that was never run is
  // noticed.
  INT16 result = -2;
};

TEST_F(Input, OkReturnsTheEditedText) {
  params.validate = Record;
  // END drops the selection and moves the caret behind the old text, so the typed part is appended
  // instead of replacing it.
  Ask("wait \"Setup\"\nkey END\ntype \"\\NEW\"\nkey RETURN\n", "C:\\APPS");
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(buffer, "C:\\APPS\\NEW");
  EXPECT_EQ(gSeen.prompt, "Where to?");
  EXPECT_EQ(gSeen.ok, "Next");
  EXPECT_EQ(gSeen.cancel, "Cancel");
  EXPECT_EQ(gSeen.caption, "Setup");
  EXPECT_EQ(gSeen.edit, "C:\\APPS\\NEW") << "the validate procedure sees the text entered";
}

// The text is changed before each way of cancelling, so the check proves that the edit is thrown
// away and not merely that nothing was typed.
TEST_F(Input, CancelAndEscapeLeaveTheBufferAsItWas) {
  for (const char* how : {"key ESCAPE\n", "click \"Cancel\"\n"}) {
    SCOPED_TRACE(how);
    Ask(std::string("wait \"Setup\"\ntype \"XYZ\"\n") + how, "C:\\KEEP");
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(buffer, "C:\\KEEP");
    // The loop runs several scripts within one test, so the state that SetUp prepared is restored
    // after each.
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  }
}

TEST_F(Input, AnEmptyFieldGivesAnEmptyString) {
  // One DELETE is enough because the dialog opens with its whole text selected.
  Ask("wait \"Setup\"\nkey DELETE\nkey RETURN\n", "C:\\APPS");
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Input, UpperCaseStyleTurnsTypedLettersIntoCapitals) {
  params.editStyle = ES_UPPERCASE;
  // Only the letters change; the colon, the backslashes and the digit come back as typed.
  Ask("wait \"Setup\"\ntype \"d:\\apps\\x1\"\nkey RETURN\n", "");
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(buffer, "D:\\APPS\\X1");
}

TEST_F(Input, TheLongestTextComesBackWhole) {
  // 79 characters are entered as the initial text and must come back without losing the last one.
  std::string longest(79, 'A');
  Ask("wait \"Setup\"\nkey RETURN\n", longest);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::string(buffer), longest);
}

TEST_F(Input, ARefusingValidateProcedureKeepsTheDialogOpen) {
  params.validate = Record;
  gAccept = FALSE;
  // Each RETURN calls the procedure once, which gives the 2 validations. The second wait shows
  // that the dialog is still there, and ESCAPE then leaves without validating.
  Ask("wait \"Setup\"\ntype \"Q\"\nkey RETURN\nkey RETURN\nwait \"Setup\"\nkey ESCAPE\n", "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(gSeen.validations, 2);
  EXPECT_EQ(gSeen.edit, "Q") << "the text stays in the field";
  EXPECT_STREQ(buffer, "");
}

TEST_F(Input, LabelsComeFromTheirLines) {
  struct Row {
    const char* labels;
    const char* ok;
    const char* cancel;
  };
  // A third line is ignored, and a missing second label leaves the button's text empty.
  const Row rows[] = {
      {"Yes\nNo\nMaybe", "Yes", "No"},
      {"Only\n", "Only", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.labels);
    params.labels = r.labels;
    // The labels can be read only while the dialog is open, so Record collects them when RETURN is
    // pressed.
    params.validate = Record;
    Ask("wait \"Setup\"\nkey RETURN\n", "x");
    EXPECT_EQ(gSeen.ok, r.ok);
    EXPECT_EQ(gSeen.cancel, r.cancel);
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  }
}

// Wherever the failing allocation stops the dialog, the result must be -1 and the caller's text
// must stay untouched.
TEST_F(Input, ADialogThatCannotBeBuiltReturnsMinusOne) {
  for (int skip : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(skip);
    RunScripted("", [&](HINSTANCE hinst) {
      std::strcpy(buffer, "C:\\SAME");
      Win16FailAllocations(skip, 1);
      result = InputDialog(hinst, 0, &params, buffer);
      // Switched off inside the task, so that what follows the dialog can allocate again.
      Win16FailAllocations(0, 0);
    });
    EXPECT_EQ(result, -1);
    EXPECT_STREQ(buffer, "C:\\SAME");
    Win16Reset();
    ASSERT_EQ(win16::ConfigureScreen("640x480"), 0);
  }
}

}  // namespace
