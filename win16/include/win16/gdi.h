// The graphics device interface: device contexts, brushes, pens, fonts,
// rectangles and text, drawing into the screen framebuffer. Coordinates are
// logical units of the MM_TEXT mapping mode, one unit a pixel, relative to the
// device context's origin (a window's client area, or the screen).
#pragma once

#include "win16/user.h"

// ---------------------------------------------------------------------------
// Device contexts of windows (USER in Windows).

// Prepares a window for painting: sends WM_NCPAINT when its frame needs it
// and WM_ERASEBKGND when its update region is to be erased (fErase tells
// whether that was left undone), and returns a device context for the
// client area clipped to the update region and to what of the window can
// be seen. The window is valid afterwards.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A device context for the client area (GetDC), the whole window
// (GetWindowDC), or the screen for a null window; clipped to what of the
// window can be seen.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// Gives back a device context from GetDC or GetWindowDC: 1, or 0 for one
// that is not the window's.
int ReleaseDC(HWND hwnd, HDC hdc);

// ---------------------------------------------------------------------------
// Stock objects (GetStockObject).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

// Object types (GetObjectType is not offered; these tag GDI records).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Brush styles (LOGBRUSH.lbStyle) and hatch styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment (SetTextAlign).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options.
#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Raster operations for PatBlt.
#define PATCOPY 0x00F00021L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// Binary raster operations for pens (SetROP2).
#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOP 11
#define R2_COPYPEN 13
#define R2_WHITE 16

// Region results of the clipping calls.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// Font weights, character sets, precisions, qualities, pitches, families.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// TEXTMETRIC.tmPitchAndFamily bits. TMPF_FIXED_PITCH set means the font is
// NOT fixed pitch, as in Windows.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

#define LF_FACESIZE 32

typedef struct tagLOGFONT {
  INT16 lfHeight;
  INT16 lfWidth;
  INT16 lfEscapement;
  INT16 lfOrientation;
  INT16 lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;
typedef const LOGFONT* LPCLOGFONT;

typedef struct tagTEXTMETRIC {
  INT16 tmHeight;
  INT16 tmAscent;
  INT16 tmDescent;
  INT16 tmInternalLeading;
  INT16 tmExternalLeading;
  INT16 tmAveCharWidth;
  INT16 tmMaxCharWidth;
  INT16 tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  INT16 tmOverhang;
  INT16 tmDigitizedAspectX;
  INT16 tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  INT16 lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

// ---------------------------------------------------------------------------
// Objects.

// A stock object by index, or 0 for an index that names none.
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int style, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeout, BYTE charset,
                 BYTE outprecision, BYTE clipprecision, BYTE quality,
                 BYTE pitchandfamily, LPCSTR face);
// Selects a pen, brush or font into a device context; returns the object it
// replaces, or 0 on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Deletes a pen, brush or font. Refuses (FALSE) a stock object, an object
// selected into a device context, and a handle that names no object.
BOOL DeleteObject(HGDIOBJ obj);
// Copies the logical description of a pen, brush or font; returns the bytes
// copied, or 0.
int GetObject(HGDIOBJ obj, int size, void* buffer);
// Makes a brush take the device context's brush origin again at its next
// selection. TRUE for a brush, FALSE for anything else.
BOOL UnrealizeObject(HGDIOBJ obj);

// ---------------------------------------------------------------------------
// Device context attributes. The Set functions return the previous value.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetROP2(HDC hdc, int rop);
int GetROP2(HDC hdc);
// Brush origin in device (screen) coordinates, returned as MAKELONG(x, y).
DWORD SetBrushOrg(HDC hdc, int x, int y);
DWORD GetBrushOrg(HDC hdc);
// The logical origin's position in device (screen) coordinates.
DWORD GetDCOrg(HDC hdc);
// The current position, as MAKELONG(x, y).
DWORD GetCurrentPosition(HDC hdc);

// ---------------------------------------------------------------------------
// Clipping. Rectangles are in logical coordinates.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The bounding rectangle of what the device context may draw on.
int GetClipBox(HDC hdc, LPRECT rect);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, LPCRECT rect);

// ---------------------------------------------------------------------------
// Drawing.

// Outlines with the pen and fills with the brush; right and bottom edges are
// excluded, and with a null pen the filled area is one pixel smaller in each
// direction.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Moves the current position; returns the previous one as MAKELONG(x, y).
DWORD MoveTo(HDC hdc, int x, int y);
// Draws from the current position to (x, y), excluding the end point.
BOOL LineTo(HDC hdc, int x, int y);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// The colour at a point, or 0xFFFFFFFF outside the clipping region.
COLORREF GetPixel(HDC hdc, int x, int y);
// Fills a rectangle with a brush (right and bottom edges excluded).
int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush);
// A one-pixel frame of the brush's colour just inside the rectangle.
int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush);
// Inverts every pixel of a rectangle.
void InvertRect(HDC hdc, LPCRECT rect);
// The dotted focus frame: inverts every other pixel of a one-pixel frame.
void DrawFocusRect(HDC hdc, LPCRECT rect);

// ---------------------------------------------------------------------------
// Text. Strings are 8-bit Windows-1252 text.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// Draws text with an optional rectangle: ETO_OPAQUE fills it with the
// background colour, ETO_CLIPPED keeps the text inside it. A null spacing
// array means the font's own advance widths.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text,
                UINT count, const INT16* spacing);
// The width (low word) and height (high word) of a text in the selected font.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC metrics);
// Copies the selected font's face name; returns the characters copied.
int GetTextFace(HDC hdc, int size, LPSTR face);
// Advance widths of the characters first..last into widths.
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, INT16* widths);

// ---------------------------------------------------------------------------
// Formatted text (USER in Windows).
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_EDITCONTROL 0x2000  // with DT_WORDBREAK: a word too wide is broken

// Draws text in a rectangle: lines split at line ends (unless
// DT_SINGLELINE) and, with DT_WORDBREAK, between words that would pass the
// right edge (with DT_EDITCONTROL a word wider than the rectangle is broken
// after its last character that fits); each line aligned left, centred or
// right; "&x" underlines x (unless DT_NOPREFIX) and "&&" is one "&". With
// DT_CALCRECT nothing is drawn and the rectangle's right and bottom edges are
// set to fit the text: its width is that of its widest line.
// count -1 means up to the NUL. Returns the height of the text.
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
