// The backdrop of the main window: a vertical blue gradient, the two banner
// lines in large yellow italics with a black shadow in the top third, and
// the footer line near the bottom. Every size follows the rectangle given,
// so the backdrop scales with the screen.
#pragma once

#include "win16/windows.h"

// Paints the client area of hwnd into hdc, the device context of its paint.
void PaintBackdrop(HWND hwnd, HDC hdc);

// Fills the rectangle with bands horizontal bands running from topColour
// to bottomColour (fewer than 2 bands: one band of topColour). Leaves the
// stock NULL_PEN selected.
void PaintGradient(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom, INT16 bands,
                   COLORREF topColour, COLORREF bottomColour);

// Draws count lines (none for a count below 1; a null line is empty) centred one below
// the other, in a heavy Arial whose size fills the box less a tenth on each
// side, optionally italic and with a black drop shadow. Leaves hdc in
// TRANSPARENT mode, aligned TA_CENTER | TA_TOP, with colour as text colour.
void DrawBannerText(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom, LPCSTR FAR* lines,
                    INT16 count, COLORREF colour, BYTE shadow, BYTE italic);

// The boxes of the backdrop in a client rectangle: the banner lines' (the
// top third) and the footer's (the last tenth but one twentieth).
void BackdropBoxes(const RECT& client, RECT* banner, RECT* footer);

// The font DrawBannerText draws count lines (count at least 1) with in the
// box: as tall as the box less its margins allows for count lines, and as
// wide as fits the longest line and four more characters across it.
void BannerFont(INT16 left, INT16 top, INT16 right, INT16 bottom, LPCSTR FAR* lines, INT16 count,
                BYTE italic, LOGFONT* font);
