// insfit: checks that every text of a product fits where the installer shows
// it. The installer's own windows are made in the environment, headless, at
// the screen size the installer is laid out for (640 x 480 unless told
// otherwise): the backdrop, the destination prompt, the progress dialog and
// every message box, each with the product's texts; each text is measured
// there with the fonts the environment draws it in. A text that does not fit
// is named as FILE:LINE: KEY: what, with by how much.
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/backdrop.h"
#include "app/install.h"
#include "app/mainwnd.h"
#include "app/setupstr.h"
#include "base/alloc.h"
#include "dlgkit/gauge.h"
#include "dlgkit/helpers.h"
#include "dlgkit/input.h"
#include "tools/product/product.h"
#include "tools/product/roles.h"
#include "tools/spk/cli.h"
#include "win16/exhausted.h"
#include "win16/module.h"
#include "win16/run.h"
#include "win16/screenstate.h"
#include "win16/windows.h"

// The installer's table, filled from the product file with every text
// stored plain (an empty key): start-up's descrambling leaves them as they
// are.
namespace {
char gText[SETUP_STRING_COUNT][4096];
}  // namespace
SETUPSTRINGTABLE SetupStringTable;
const char SetupProductId[] = "INSFITCHECK";

namespace {

// Below this share of their natural width, the glyphs of a squeezed banner
// or footer are too narrow to read: the sample's lines keep more than 90%.
constexpr int kMinSqueezePercent = 60;

const Product* gProduct;
std::string gFirstFile = "README.TXT";  // the first of the product's files
int gProblems = 0;
bool gVerbose = false;
bool gQuiet = false;  // a text that does not fit is counted, not named
HWND gHelper = 0;

// Every caption the title is shown in, and its room there.
struct CaptionRoomAt {
  std::string where;
  int room;
};
std::vector<CaptionRoomAt> gCaptions;
int gTitleWidth = 0;

// The key of the product file that gives a setup string, and its line.
struct Place {
  const char* key;
  int line;
};

Place PlaceOf(int role) { return {ProductStringKey(role), gProduct->line[role]}; }

void Problem(Place at, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Problem(Place at, const char* format, ...) {
  char text[600];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (!gQuiet)
    std::fprintf(stderr, "insfit: %s:%d: %s: %s\n", gProduct->path.c_str(), at.line, at.key,
                 text);
  ++gProblems;
}

void Verbose(Place at, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Verbose(Place at, const char* format, ...) {
  if (!gVerbose) return;
  char text[600];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  std::printf("%s: %s\n", at.key, text);
}

int TextWidth(HDC hdc, const std::string& text) {
  return LOWORD(GetTextExtent(hdc, text.c_str(), int(text.size())));
}

// How many characters of text, from its start, fit in room pixels.
std::size_t CharsThatFit(HDC hdc, const std::string& text, int room) {
  std::size_t n = text.size();
  while (n > 0 && TextWidth(hdc, text.substr(0, n)) > room) --n;
  return n;
}

// A control's text without the '&' that marks its mnemonic.
std::string ShownText(HWND hwnd) {
  char buf[512];
  GetWindowText(hwnd, buf, sizeof buf);
  std::string out;
  for (const char* p = buf; *p; ++p) {
    if (*p == '&' && p[1] != '&') continue;
    out += *p;
    if (*p == '&') ++p;
  }
  return out;
}

// The room a window's caption bar leaves its title: the bar less the
// system-menu box and the minimize and maximize boxes the window has.
int CaptionRoom(HWND hwnd) {
  RECT w, c;
  GetWindowRect(hwnd, &w);
  GetClientRect(hwnd, &c);
  int width = w.right - w.left;
  int frame = (width - (c.right - c.left)) / 2;
  int room = width - 2 * frame;
  DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  int box = GetSystemMetrics(SM_CXSIZE) + 1;
  if (style & WS_SYSMENU) room -= box;
  if (style & WS_MAXIMIZEBOX) room -= box;
  if (style & WS_MINIMIZEBOX) room -= box;
  return room;
}

// The caption is drawn centred in the system font and clipped at both ends.
// Every caption is noted; the title is judged once all are known.
void CheckCaption(HWND hwnd, const std::string& where) {
  std::string title = SETUP_STRING(S_TITLE);
  HDC hdc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  gTitleWidth = TextWidth(hdc, title);
  SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  gCaptions.push_back({where, CaptionRoom(hwnd)});
  Verbose(PlaceOf(S_TITLE), "%d pixels, the caption of %s has room for %d", gTitleWidth,
          where.c_str(), gCaptions.back().room);
}

void JudgeTitle(HWND main) {
  std::string title = SETUP_STRING(S_TITLE);
  std::string clipped;
  int narrowest = 0x7FFF;
  for (const CaptionRoomAt& c : gCaptions) {
    if (gTitleWidth <= c.room) continue;
    clipped += (clipped.empty() ? "" : ", ") + c.where + " (" + std::to_string(c.room) + ")";
    narrowest = std::min(narrowest, c.room);
  }
  if (clipped.empty()) return;
  HDC hdc = GetDC(main);
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  std::size_t fit = CharsThatFit(hdc, title, narrowest);
  SelectObject(hdc, old);
  ReleaseDC(main, hdc);
  Problem(PlaceOf(S_TITLE),
          "%zu characters take %d pixels and are clipped at both ends of the caption of %s: "
          "%d pixels too wide where the room is least (%zu characters fit there)",
          title.size(), gTitleWidth, clipped.c_str(), gTitleWidth - narrowest, fit);
}

// A device context of a control with the control's own font selected, given
// back when it goes out of scope.
struct ControlDc {
  explicit ControlDc(HWND control) : hwnd(control), hdc(GetDC(control)) {
    HFONT font = HFONT(SendMessage(control, WM_GETFONT, 0, 0));
    old = SelectObject(hdc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  }
  ~ControlDc() {
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
  }
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  HWND hwnd;
  HDC hdc;
  HGDIOBJ old;
};

// A static control shows its text broken between words within its width;
// what falls below its height is hidden.
void CheckStatic(HWND control, Place at, const char* what) {
  std::string text = ShownText(control);
  RECT rc;
  GetClientRect(control, &rc);
  ControlDc dc(control);
  HDC hdc = dc.hdc;
  RECT calc{0, 0, rc.right, 0};
  DrawText(hdc, text.c_str(), int(text.size()), &calc,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  int lineHeight = HIWORD(GetTextExtent(hdc, "X", 1));
  int need = TextWidth(hdc, text), room = rc.right;
  Verbose(at, "%zu characters, %d pixels; %s has room for %d", text.size(), need, what, room);
  if (calc.bottom > rc.bottom || calc.right > rc.right) {
    int lines = lineHeight > 0 ? (calc.bottom + lineHeight - 1) / lineHeight : 0;
    int shown = lineHeight > 0 ? std::max(1, rc.bottom / lineHeight) : 1;
    Problem(at,
            "%zu characters take %d pixels, %s has room for %d on %d line%s: %d pixels too "
            "wide (%zu characters fit); it wraps onto %d lines and the rest is hidden",
            text.size(), need, what, room, shown, shown == 1 ? "" : "s", need - room,
            CharsThatFit(hdc, text, room), lines);
  }
}

// A button's label is centred on one line and clipped by its edges.
void CheckButton(HWND button, Place at) {
  std::string text = ShownText(button);
  RECT rc;
  GetClientRect(button, &rc);
  ControlDc dc(button);
  HDC hdc = dc.hdc;
  int need = TextWidth(hdc, text), room = rc.right - 8;  // inside the edges and the focus frame
  Verbose(at, "'%s', %d pixels; the button has room for %d", text.c_str(), need, room);
  if (need > room) {
    Problem(at, "'%s' takes %d pixels, the button has room for %d: %d pixels too wide "
                "(%zu characters fit)",
            text.c_str(), need, room, need - room, CharsThatFit(hdc, text, room));
  }
}

// Banner lines and the footer are drawn in a font squeezed so that the
// longest line fits: check how far.
void CheckSqueeze(HWND main, const RECT& box, std::vector<int> roles) {
  std::vector<LPCSTR> lines;
  for (int role : roles) lines.push_back(role == S_BANNER1   ? InstallSettings.banner1
                                         : role == S_BANNER2 ? InstallSettings.banner2
                                                             : SETUP_STRING(role));
  LOGFONT squeezed;
  BannerFont(box.left, box.top, box.right, box.bottom, lines.data(), INT16(lines.size()), 1,
             &squeezed);
  LOGFONT natural = squeezed;
  natural.lfWidth = 0;
  HDC hdc = GetDC(main);
  HFONT font = CreateFontIndirect(&natural);
  HGDIOBJ old = SelectObject(hdc, font);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, old);
  DeleteObject(font);
  ReleaseDC(main, hdc);
  int average = std::max<int>(1, tm.tmAveCharWidth);
  int percent = squeezed.lfWidth * 100 / average;
  std::size_t longest = 0;
  for (LPCSTR l : lines) longest = std::max(longest, std::strlen(l));
  for (std::size_t i = 0; i < roles.size(); ++i) {
    if (std::strlen(lines[i]) != longest) continue;
    Verbose(PlaceOf(roles[i]), "%zu characters, glyphs %d pixels wide in a font %d high: %d%% "
            "of their width", longest, int(squeezed.lfWidth), int(squeezed.lfHeight), percent);
  }
  if (percent >= kMinSqueezePercent) return;
  // The font is as wide as the box allows for the longest line and four
  // more characters: the longest line that keeps the minimum.
  int fit = int(longest);
  while (fit > 0) {
    std::string probe(std::size_t(fit), 'x');
    std::vector<LPCSTR> probes(lines.size(), probe.c_str());
    LOGFONT f;
    BannerFont(box.left, box.top, box.right, box.bottom, probes.data(), INT16(probes.size()), 1,
               &f);
    if (f.lfWidth * 100 / average >= kMinSqueezePercent) break;
    --fit;
  }
  for (std::size_t i = 0; i < roles.size(); ++i) {
    if (std::strlen(lines[i]) != longest) continue;
    Problem(PlaceOf(roles[i]),
            "%zu characters are squeezed to %d%% of their width (glyphs %d pixels wide in a "
            "font %d high), too narrow to read below %d%%: at most %d characters fit",
            longest, percent, int(squeezed.lfWidth), int(squeezed.lfHeight), kMinSqueezePercent,
            fit);
  }
}

// The window that shows a modal dialog or a message box, once its loop runs.
enum Pending { NONE, PROMPT, MESSAGE };
Pending gPending = NONE;
Place gMessage;

void CheckPrompt(HWND dialog) {
  CheckCaption(dialog, "the destination prompt");
  CheckStatic(GetDlgItem(dialog, IDC_INPUT_PROMPT), PlaceOf(S_PROMPT), "the prompt line");
  Place ok = PlaceOf(S_BUTTONS);
  CheckButton(GetDlgItem(dialog, IDOK), ok);
  CheckButton(GetDlgItem(dialog, IDCANCEL), {"button.cancel", gProduct->cancelLine});
}

void CheckMessageBox(HWND box) {
  CheckCaption(box, std::string("the message box of ") + gMessage.key);
  RECT r;
  GetWindowRect(box, &r);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (r.bottom - r.top > sh || r.right - r.left > sw) {
    Problem(gMessage, "the message box is %d x %d pixels, larger than the %d x %d screen",
            r.right - r.left, r.bottom - r.top, sw, sh);
  }
}

// The helper window's one message: the modal window now runs; check it and
// close it.
LRESULT CALLBACK HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(hwnd, message, wParam, lParam);
  HWND active = GetActiveWindow();
  if (active && active != MainWindow) {
    if (gPending == PROMPT) CheckPrompt(active);
    if (gPending == MESSAGE) CheckMessageBox(active);
    PostMessage(active, WM_COMMAND, gPending == PROMPT ? IDCANCEL : IDOK, 0);
  }
  gPending = NONE;
  return 0;
}

void GaugeWork(DWORD) {
  HWND dialog = CurrentGaugeDialog->dialog;
  CheckCaption(dialog, "the progress dialog");
  GaugeSetLine1(SETUP_STRING(S_PROGRESS_LINE));
  CheckStatic(GetDlgItem(dialog, IDC_GAUGE_LINE1), PlaceOf(S_PROGRESS_LINE),
              "the progress dialog's line");
  HWND button = GetWindow(dialog, GW_CHILD);
  while (button && GetDlgCtrlID(button) != IDCANCEL && GetDlgCtrlID(button) != IDOK)
    button = GetWindow(button, GW_HWNDNEXT);
  if (button) CheckButton(button, PlaceOf(S_PROGRESS_BUTTON));
}

// The DOS names of the product's files, in the order the package holds them
// (the product reader lists them by the one rule the build uses).
std::vector<std::string> ShippedNames(const Product& p) {
  std::vector<std::string> names;
  for (const ShippedFile& f : p.shipped) names.push_back(f.dosName);
  return names;
}

// The longest piece of a text that a script's quoted text can hold and the
// shown text contains: no conversion, quote or line break.
std::string ScriptPiece(const std::string& text, bool format) {
  std::string best, piece;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool cut = i == text.size() || text[i] == '"' || text[i] == '\n' ||
               (format && text[i] == '%');
    if (!cut) {
      piece += text[i];
      continue;
    }
    if (piece.size() > best.size()) best = piece;
    piece.clear();
    if (format && i < text.size() && text[i] == '%') ++i;  // the conversion's letter
  }
  return best;
}

// Writes the preview's scripts into dir: a whole installation, a destination
// that cannot be made, a missing package and a foreign one. Each waits for
// its screen's own text before it takes the picture.
bool WriteScripts(const Product& p, const std::string& dir) {
  const std::string& title = p.text[S_TITLE];
  std::string prompt = ScriptPiece(p.text[S_PROMPT], false);
  // The prompt waits for input: by its caption when a script can name it,
  // else by its prompt line.
  std::string waitPrompt = title.find('"') == std::string::npos && !title.empty()
                               ? "wait \"" + title + "\" 30\n"
                               : "wait-text \"" + prompt + "\" 30\nsleep 200\n";
  std::string gone = title.find('"') == std::string::npos && !title.empty()
                         ? "wait-gone \"" + title + "\" 30\n"
                         : "";
  std::vector<std::string> names = ShippedNames(p);
  std::string copying = names.empty() ? ScriptPiece(p.text[S_PROGRESS_LINE], false) : names[0];
  auto message = [&](int role) { return ScriptPiece(p.text[role], true); };
  struct {
    const char* file;
    std::string text;
  } scripts[] = {
      {"install.script", waitPrompt + "shot prompt.png\nkey RETURN\nwait-text \"" + copying +
                             "\" 30\nshot copying.png\nwait-text \"" + message(S_MSG_DONE) +
                             "\" 60\nshot done.png\nkey RETURN\n" + gone},
      {"mkdir.script", waitPrompt + "type \"Q:\\SETUP\"\nkey RETURN\nwait-text \"" +
                           message(S_MSG_MKDIR) + "\" 30\nshot mkdir.png\nkey RETURN\n" +
                           waitPrompt + "key ESCAPE\n" + gone},
      {"open.script", waitPrompt + "key RETURN\nwait-text \"" + message(S_MSG_OPEN) +
                          "\" 30\nshot open.png\nkey RETURN\n" + gone},
      {"extract.script", waitPrompt + "key RETURN\nwait-text \"" + message(S_MSG_EXTRACT) +
                             "\" 30\nshot extract.png\nkey RETURN\n" + gone},
  };
  mkdir(dir.c_str(), 0777);
  for (const auto& s : scripts) {
    std::string path = dir + "/" + s.file;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(s.text.data(), 1, s.text.size(), f) != s.text.size() ||
        std::fclose(f) != 0) {
      std::fprintf(stderr, "insfit: %s: cannot write\n", path.c_str());
      return false;
    }
  }
  return true;
}

int FitMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  InitSettings(&InstallSettings);
  AppInstance = instance;
  if (!RegisterClasses(instance) || !CreateMainWindow(instance, SW_SHOWMAXIMIZED)) {
    std::fprintf(stderr, "insfit: the installer's main window cannot be made\n");
    return 2;
  }
  CreateDialogBrush();
  WNDCLASS wc = {};
  wc.lpfnWndProc = HelperProc;
  wc.hInstance = instance;
  wc.lpszClassName = "InsFitHelper";
  RegisterClass(&wc);
  gHelper = CreateWindow("InsFitHelper", "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);

  CheckCaption(MainWindow, "the main window");
  RECT client, bannerBox, footerBox;
  GetClientRect(MainWindow, &client);
  BackdropBoxes(client, &bannerBox, &footerBox);
  CheckSqueeze(MainWindow, bannerBox, {S_BANNER1, S_BANNER2});
  CheckSqueeze(MainWindow, footerBox, {S_FOOTER});

  char destination[INPUT_TEXT_SIZE] = {};
  BoundedCopy(destination, InstallSettings.destination, INPUT_TEXT_SIZE - 1);
  gPending = PROMPT;
  PostMessage(gHelper, WM_USER, 0, 0);
  AskDestination(instance, MainWindow, destination);

  GAUGEDIALOGPARAMS gauge = {};
  gauge.caption = InstallSettings.title;
  gauge.buttonLabel = SETUP_STRING(S_PROGRESS_BUTTON);
  gauge.work = GaugeWork;
  gauge.staticStyle = SS_CENTER;
  GaugeDialog(instance, MainWindow, &gauge);

  // Each message with the argument the installer gives it (the role table
  // says which): the default destination, the separate package beside the
  // installer, a file of the destination; a note that follows another
  // message (a destination too long follows the directory-creation message)
  // is shown behind it, with the default destination made longer than the
  // destination field takes.
  std::string packagePath = std::string("A:\\") + SETUP_STRING(S_PACKAGE_FILE);
  std::string file = std::string(InstallSettings.destination) + "\\" + gFirstFile;
  std::string longEntry = InstallSettings.destination;
  while (longEntry.size() <= PRODUCT_MAX_DESTINATION) longEntry += "\\PROGRAMS";
  for (const SetupRole& r : kSetupRoles) {
    if (r.kind != RoleKind::Message) continue;
    std::string format = SETUP_STRING(r.role);
    if (r.follows >= 0) format = SETUP_STRING(r.follows) + format;
    const char* argument = "";
    switch (r.argument) {
      case RoleArgument::None: break;
      case RoleArgument::Destination: argument = InstallSettings.destination; break;
      case RoleArgument::PackagePath: argument = packagePath.c_str(); break;
      case RoleArgument::FilePath: argument = file.c_str(); break;
      case RoleArgument::Entered: argument = longEntry.c_str(); break;
    }
    gPending = MESSAGE;
    gMessage = PlaceOf(r.role);
    PostMessage(gHelper, WM_USER, 0, 0);
    MessageBoxPrintf(InstallSettings.title, format.c_str(), argument);
  }

  JudgeTitle(MainWindow);
  DestroyWindow(gHelper);
  UnregisterClass("InsFitHelper", instance);
  DestroyWindow(MainWindow);
  DestroyDialogBrush();
  UnregisterClasses(instance);
  return 0;
}

}  // namespace

static const char kInsfitHelp[] =
    "Usage: insfit [-q|-v] [--screen WIDTHxHEIGHT] [--scripts DIR] [--no-warnings]\n"
    "              PRODUCT.ini\n"
    "Check that every text of the product fits where the installer shows it\n"
    "(at 640x480 unless told otherwise), with the environment's fonts.\n"
    "  -q, --quiet              name no text that does not fit: the exit status\n"
    "                           alone tells\n"
    "  -v, --verbose            print every text's measure\n"
    "  --screen WIDTHxHEIGHT    lay the installer out for this screen (at least\n"
    "                           320x200)\n"
    "  --scripts DIR            also write the preview's scripts into DIR\n"
    "  --no-warnings            say nothing of values that only look odd (a build\n"
    "                           has spk strings say it once)\n"
    "Exit status: 0 every text fits, 1 a text does not fit, 2 an error.\n";

static int InsfitMain(int argc, char** argv) {
  Reporter say({"insfit", nullptr});
  ParsedArgs args;
  Status parsed =
      ParseCommandLine(argc, argv,
                       {{0, "screen", true}, {0, "scripts", true}, {0, "no-warnings", false}},
                       &args);
  if (!parsed.ok()) return say.Finish(parsed);
  if (args.help) {
    std::fputs(kInsfitHelp, stdout);
    return 0;
  }
  if (args.operands.size() != 1) return say.Usage("expected one PRODUCT.ini");
  const std::string& file = args.operands[0];
  int width = 640, height = 480;
  if (args.Has("screen")) {
    std::string screen = args.Value("screen");
    char end = 0;
    if (std::sscanf(screen.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 320 ||
        height < 200)
      return say.Usage("--screen '%s' is not WIDTHxHEIGHT of at least 320x200",
                       Printable(screen).c_str());
  }
  std::string scripts = args.Value("scripts");
  gVerbose = args.common.verbose;
  gQuiet = args.common.quiet;
  static Product product;
  ProductReporter reporter;
  reporter.program = "insfit";
  reporter.warnings = !args.Has("no-warnings");
  if (!LoadProduct(file, &product, reporter)) return 2;
  gProduct = &product;
  if (!scripts.empty() && !WriteScripts(product, scripts)) return 2;
  {
    std::vector<std::string> names = ShippedNames(product);
    if (!names.empty()) gFirstFile = names[0];
  }
  for (int i = 0; i < SETUP_STRING_COUNT; ++i) {
    std::snprintf(gText[i], sizeof gText[i], "%s", product.text[i].c_str());
    SetupStringTable.text[i] = gText[i];
    SetupStringTable.length[i] = std::int16_t(std::strlen(gText[i]));
    SetupStringTable.key[i] = "";
  }
  SetupStringTable.count = SETUP_STRING_COUNT;

  AllocExitProc = Win16ExitTask;
  Win16Startup();
  Win16SetScreenSize(width, height);
  Win16RegisterModuleFn("INSFIT", FitMain);
  int rc = Win16Run("INSFIT", "", SW_SHOWMAXIMIZED);
  if (rc != 0) {
    std::fprintf(stderr, "insfit: %s: the check did not run to its end (%d)\n", file.c_str(), rc);
    return 2;
  }
  return gProblems > 0 ? 1 : 0;
}

int main(int argc, char** argv) {
  try {
    return InsfitMain(argc, argv);
  } catch (...) {
    // Memory ran out outside the check's task (reading the product, the
    // screen): an error of the run, said as such.
    char text[WIN16_FAILURE_TEXT];
    std::fprintf(stderr, "insfit: %s\n", Win16DescribeFailure(text, sizeof text));
    return 2;
  }
}
