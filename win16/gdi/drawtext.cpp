// DrawText: text laid out in lines inside a rectangle, with word breaks,
// alignment, tab expansion and mnemonic prefixes.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/objects.h"

namespace {

struct Line {
  std::string text;   // what is drawn, prefixes removed
  int underline = -1; // the index of the character an & marked, or -1
  int width = -1;     // its width when known, else -1
};

int Width(HDC hdc, const std::string& s) {
  return s.empty() ? 0 : LOWORD(GetTextExtent(hdc, s.data(), static_cast<int>(s.size())));
}

// Removes the & prefixes of a piece of text: "&&" is a plain "&", "&x"
// marks x (the first marked character of the line is underlined).
void TakePrefixes(const char* in, std::size_t n, bool prefixes, Line* line) {
  if (!prefixes || !std::memchr(in, '&', n)) {
    line->text.append(in, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (in[i] == '&' && i + 1 < n) {
      ++i;
      if (in[i] != '&' && line->underline < 0) line->underline = static_cast<int>(line->text.size());
    }
    line->text += in[i];
  }
}

void TakePrefixes(const std::string& in, bool prefixes, Line* line) {
  TakePrefixes(in.data(), in.size(), prefixes, line);
}

// Expands tabs to the next multiple of eight average character widths.
std::string ExpandTabs(HDC hdc, const std::string& s, int average) {
  if (s.find('\t') == std::string::npos) return s;
  std::string out;
  int stop = std::max(1, 8 * average);
  for (char c : s) {
    if (c != '\t') {
      out += c;
      continue;
    }
    int w = Width(hdc, out);
    int target = (w / stop + 1) * stop;
    while (Width(hdc, out) < target) out += ' ';
  }
  return out;
}

// The text's paragraphs: split at CR, LF and CR LF, unless it is one line.
std::vector<std::string> Paragraphs(const std::string& text, UINT format) {
  if (format & DT_SINGLELINE) return {text};
  std::vector<std::string> paragraphs;
  std::size_t from = 0;
  for (;;) {
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) break;
    paragraphs.push_back(text.substr(from, end - from));
    from = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  paragraphs.push_back(text.substr(from));
  return paragraphs;
}

// Greedy word wrap of one paragraph: a line takes words while they fit; a
// word wider than the rectangle stands on a line of its own, or with
// DT_EDITCONTROL is broken after its last character that fits (one at least).
struct Wrapper {
  HDC hdc;
  const std::string& p;
  bool prefixes;
  int width;
  bool breakWords;

  // The width of p[from, to) as drawn (prefix characters taken out).
  int WidthOf(std::size_t from, std::size_t to) const {
    if (to <= from) return 0;
    if (!prefixes || !std::memchr(p.data() + from, '&', to - from))
      return LOWORD(GetTextExtent(hdc, p.data() + from, static_cast<int>(to - from)));
    Line probe;
    TakePrefixes(p.data() + from, to - from, prefixes, &probe);
    return Width(hdc, probe.text);
  }

  // The line that starts at lineStart ends at *lineEnd; returns where the
  // next one starts (after the spaces that end this one).
  std::size_t OneLine(std::size_t lineStart, std::size_t* lineEnd) const {
    *lineEnd = lineStart;
    std::size_t j = lineStart;
    while (j < p.size()) {
      std::size_t wordEnd = j;
      while (wordEnd < p.size() && p[wordEnd] != ' ') ++wordEnd;
      if (WidthOf(lineStart, wordEnd) > width) {
        if (*lineEnd > lineStart) break;
        if (breakWords) {
          std::size_t cut = lineStart + 1;
          while (cut < wordEnd && WidthOf(lineStart, cut + 1) <= width) ++cut;
          if (cut < wordEnd) return *lineEnd = cut;
        }
      }
      *lineEnd = wordEnd;
      j = wordEnd;
      while (j < p.size() && p[j] == ' ') ++j;
    }
    return j;
  }
};

// Splits the text into lines: at line ends, and where words pass width.
std::vector<Line> Layout(HDC hdc, const std::string& text, UINT format, int width, int average) {
  bool prefixes = !(format & DT_NOPREFIX);
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  std::vector<Line> lines;
  for (std::string p : Paragraphs(text, format)) {
    if (format & DT_EXPANDTABS) p = ExpandTabs(hdc, p, average);
    if (!wrap) {
      Line l;
      TakePrefixes(p, prefixes, &l);
      lines.push_back(std::move(l));
      continue;
    }
    Wrapper wrapper{hdc, p, prefixes, width, (format & DT_EDITCONTROL) != 0};
    std::size_t i = 0;
    do {
      std::size_t lineEnd;
      std::size_t next = wrapper.OneLine(i, &lineEnd);
      Line l;
      TakePrefixes(p.data() + i, lineEnd - i, prefixes, &l);
      lines.push_back(std::move(l));
      i = next;
    } while (i < p.size());
  }
  return lines;
}

// The width of text that is one line as it stands: no line ends (unless
// the format makes one line of everything), no tabs or prefixes to expand,
// no blank at its end to drop, and, when lines break at words, narrow
// enough; -1 when it has to be laid out.
int WidthAsItStands(HDC hdc, const char* text, std::size_t n, UINT format, int width) {
  if (n == 0 || n > 0x7FFF || text[n - 1] == ' ') return -1;
  if (!(format & DT_SINGLELINE) && (std::memchr(text, '\r', n) || std::memchr(text, '\n', n))) return -1;
  if ((format & DT_EXPANDTABS) && std::memchr(text, '\t', n)) return -1;
  if (!(format & DT_NOPREFIX) && std::memchr(text, '&', n)) return -1;
  int w = LOWORD(GetTextExtent(hdc, text, static_cast<int>(n)));
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  return wrap && w > width ? -1 : w;
}

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (!text || !rect || !win16::gdi::LookupDc(hdc)) return 0;
  std::size_t n = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int width = rect->right - rect->left;
  // Most text is one line as it stands and is drawn from where it is.
  Line one;
  std::vector<Line> laidOut;
  const Line* lines = &one;
  std::size_t lineCount = 1;
  int oneWidth = WidthAsItStands(hdc, text, n, format, width);
  if (oneWidth < 0) {
    laidOut = Layout(hdc, std::string(text, n), format, width, tm.tmAveCharWidth);
    lines = laidOut.data();
    lineCount = laidOut.size();
  }
  auto textOf = [&](const Line& l) { return &l == &one ? std::string_view(text, n) : std::string_view(l.text); };
  auto widthOf = [&](const Line& l) {
    if (&l == &one) return oneWidth;
    return l.width >= 0 ? l.width : Width(hdc, l.text);
  };
  int height = lineHeight * static_cast<int>(lineCount);
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (std::size_t i = 0; i < lineCount; ++i) widest = std::max(widest, widthOf(lines[i]));
    rect->right = static_cast<INT16>(rect->left + widest);
    rect->bottom = static_cast<INT16>(rect->top + height);
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (std::size_t i = 0; i < lineCount; ++i) {
    const Line& l = lines[i];
    std::string_view shown = textOf(l);
    int w = widthOf(l);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    ExtTextOut(hdc, x, y, options, rect, shown.data(), static_cast<UINT>(shown.size()), nullptr);
    if (l.underline >= 0) {
      int from = x + Width(hdc, l.text.substr(0, static_cast<std::size_t>(l.underline)));
      int to = x + Width(hdc, l.text.substr(0, static_cast<std::size_t>(l.underline) + 1));
      HBRUSH ink = CreateSolidBrush(GetTextColor(hdc));
      RECT bar{static_cast<INT16>(from), static_cast<INT16>(y + tm.tmAscent + 1), static_cast<INT16>(to),
               static_cast<INT16>(y + tm.tmAscent + 2)};
      if (!(format & DT_NOCLIP)) IntersectRect(&bar, &bar, rect);
      FillRect(hdc, &bar, ink);
      DeleteObject(ink);
    }
    y += lineHeight;
  }
  SetTextAlign(hdc, align);
  return height;
}
