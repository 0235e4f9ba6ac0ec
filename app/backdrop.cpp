#include "app/backdrop.h"

#include <cstring>

#include "app/setupstr.h"

#define BACKDROP_BANDS 35
#define BACKDROP_TOP RGB(0, 0, 255)
#define BACKDROP_BOTTOM RGB(0, 0, 10)
#define BANNER_COLOUR RGB(255, 255, 0)

void PaintBackdrop(HWND hwnd, HDC hdc) {
  RECT r;
  GetClientRect(hwnd, &r);
  PaintGradient(hdc, r.left, r.top, r.right, r.bottom, BACKDROP_BANDS, BACKDROP_TOP,
                BACKDROP_BOTTOM);

  RECT bannerBox, footerBox;
  BackdropBoxes(r, &bannerBox, &footerBox);
  LPCSTR banner[2] = {InstallSettings.banner1, InstallSettings.banner2};
  DrawBannerText(hdc, bannerBox.left, bannerBox.top, bannerBox.right, bannerBox.bottom, banner, 2,
                 BANNER_COLOUR, 1, 1);

  LPCSTR footer[1] = {SETUP_STRING(S_FOOTER)};
  DrawBannerText(hdc, footerBox.left, footerBox.top, footerBox.right, footerBox.bottom, footer, 1,
                 BANNER_COLOUR, 0, 1);
}

// For a client height of 480 the banner ends at 160, k is 24 and the footer runs from 432 to 456.
// The banner's bottom is a plain h / 3 because a client rectangle starts at 0.
void BackdropBoxes(const RECT& client, RECT* banner, RECT* footer) {
  INT16 h = INT16(client.bottom - client.top);
  *banner = client;
  banner->bottom = INT16(h / 3);
  INT16 k = INT16(h / 20);
  *footer = client;
  footer->top = INT16(client.bottom - 2 * k);
  footer->bottom = INT16(client.bottom - k);
}

// One channel of band i of n, from start to end; the quotient truncates
// toward zero, so inexact values lean toward the start.
static BYTE Channel(BYTE start, BYTE end, INT16 i, INT16 n) {
  if (n < 2) return start;
  // For blue from 255 to 10 over 35 bands, band 1 gives -245 / 34 = -7, so 248, and band 34 gives
  // exactly 10. The product furthest from zero, -8330, fits 16 bits.
  INT16 product = INT16((int(end) - int(start)) * i);
  return BYTE(int(start) + product / (n - 1));
}

void PaintGradient(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom, INT16 bands,
                   COLORREF topColour, COLORREF bottomColour) {
  SelectObject(hdc, GetStockObject(NULL_PEN));
  if (bands < 1) bands = 1;
  INT16 b = INT16((bottom - top + 1) / bands);
  for (INT16 i = 0; i < bands; ++i) {
    INT16 y0 = INT16(top + i * b);
    // The last band takes what the division left over: from 0 to 480, b is 481 / 35 = 13, so band
    // 34 runs from 442 to 480.
    INT16 y1 = (i == bands - 1) ? bottom : INT16(y0 + b);
    COLORREF colour = RGB(Channel(GetRValue(topColour), GetRValue(bottomColour), i, bands),
                          Channel(GetGValue(topColour), GetGValue(bottomColour), i, bands),
                          Channel(GetBValue(topColour), GetBValue(bottomColour), i, bands));
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ previous = SelectObject(hdc, brush);
    // Without a pen the rectangle stops short of its right and bottom edges, so it is drawn
    // oversized; the next band covers the overlap.
    Rectangle(hdc, left - 1, y0 - 2, right + 1, y1 + 2);
    SelectObject(hdc, previous);
    DeleteObject(brush);
  }
}

// The length of the longest line; a null line counts as empty.
static INT16 LongestLine(LPCSTR FAR* lines, INT16 count) {
  INT16 longest = 0;
  for (INT16 i = 0; i < count; ++i) {
    INT16 n = lines[i] ? INT16(std::strlen(lines[i])) : 0;
    if (n > longest) longest = n;
  }
  return longest;
}

static INT16 Magnitude(INT16 v) { return v < 0 ? INT16(-v) : v; }

// The box less a tenth of its size on each side.
static void InnerBox(INT16* left, INT16* top, INT16* right, INT16* bottom) {
  INT16 mx = INT16(Magnitude(INT16(*right - *left)) / 10);
  INT16 my = INT16(Magnitude(INT16(*bottom - *top)) / 10);
  *left = INT16(*left + mx);
  *top = INT16(*top + my);
  *right = INT16(*right - mx);
  *bottom = INT16(*bottom - my);
}

void BannerFont(INT16 left, INT16 top, INT16 right, INT16 bottom, LPCSTR FAR* lines, INT16 count,
                BYTE italic, LOGFONT* out) {
  InnerBox(&left, &top, &right, &bottom);
  INT16 widest = INT16(LongestLine(lines, count) + 4);
  LOGFONT lf = LOGFONT();
  lf.lfHeight = INT16((bottom - top) / count);
  lf.lfWidth = INT16((right - left) / widest);
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  lf.lfWeight = FW_HEAVY;
  lf.lfItalic = italic;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "Arial");
  *out = lf;
}

void DrawBannerText(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom, LPCSTR FAR* lines,
                    INT16 count, COLORREF colour, BYTE shadow, BYTE italic) {
  if (count < 1) return;
  LOGFONT lf;
  // BannerFont shrinks its own copy of the box, so it gets the full one; shrinking first would
  // take the margin twice.
  BannerFont(left, top, right, bottom, lines, count, italic, &lf);
  InnerBox(&left, &top, &right, &bottom);
  INT16 cx = INT16(left + (right - left) / 2);

  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ previous = SelectObject(hdc, font);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, colour);
  SetTextAlign(hdc, TA_CENTER | TA_TOP);

  INT16 fh = lf.lfHeight;
  // A height of 64 puts the shadow 6 across and 6 down, a height of 15 puts it 2 across and 1
  // down.
  INT16 sx = INT16(fh / 10 < 2 ? 2 : fh / 10);
  INT16 sy = INT16(fh / 10 < 1 ? 1 : fh / 10);
  INT16 y = top;
  for (INT16 i = 0; i < count; ++i) {
    LPCSTR line = lines[i] ? lines[i] : "";
    int length = int(std::strlen(line));
    if (shadow) {
      SetTextColor(hdc, RGB(0, 0, 0));
      TextOut(hdc, cx + sx, y + sy, line, length);
    }
    SetTextColor(hdc, colour);
    TextOut(hdc, cx, y, line, length);
    // The step is the height of the font GDI chose, which can differ from the one asked for.
    y = INT16(y + tm.tmHeight);
  }
  SelectObject(hdc, previous);
  DeleteObject(font);
}
