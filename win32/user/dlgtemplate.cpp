/*
 * Turns a packed 16-bit dialog template held in a global block into the word stream 32-bit Windows
 * expects, and runs a modal dialog from it. DialogBoxIndirectParam locks the block, has
 * ConvertDialogTemplate rebuild it in a vector, unlocks it and only then starts the dialog. A
 * Reader walks the source bytes and remembers the first failure, so the conversion can read a
 * group of fields and test once. The Put helpers append to the vector, whose length in words also
 * tells where the next item must be aligned.
 */
#include "user/dlgtemplate.h"

#include <cstring>

namespace {

// A bounds-checked cursor over the 16-bit template.
struct Reader {
  const BYTE* p;
  const BYTE* end;
  bool ok = true;

  // Once false, ok stays false, and later reads return 0 or an empty string without moving p.
  // Comparing with the bytes left avoids forming a pointer past the end.
  bool Need(std::size_t n) {
    if (!ok || std::size_t(end - p) < n) ok = false;
    return ok;
  }
  BYTE Byte() { return Need(1) ? *p++ : 0; }
  WORD Word() {
    if (!Need(2)) return 0;
    // Built from single bytes, low one first, because a field in the packed layout may lie at an
    // odd address.
    WORD v = WORD(p[0] | (p[1] << 8));
    p += 2;
    return v;
  }
  DWORD Long() {
    // Two statements fix the order of the reads; within one expression the high word might be read
    // first.
    DWORD lo = Word();
    DWORD hi = Word();
    return lo | (hi << 16);
  }
  // A NUL-terminated string; its bytes stay in the template.
  const char* String(std::size_t* length) {
    // On failure *length is left untouched, so callers set it to 0 beforehand.
    if (!ok) return "";
    const void* nul = std::memchr(p, 0, std::size_t(end - p));
    if (!nul) {
      ok = false;
      return "";
    }
    const char* s = reinterpret_cast<const char*>(p);
    *length = std::size_t(static_cast<const BYTE*>(nul) - p);
    p += *length + 1;
    return s;
  }
};

void PutLong(std::vector<WORD>& out, DWORD v) {
  out.push_back(WORD(v & 0xFFFF));
  out.push_back(WORD(v >> 16));
}

// A string as UTF-16 with its NUL.
void PutText(std::vector<WORD>& out, const char* s, std::size_t length) {
  if (length > 0) {
    // With an explicit length the count excludes a NUL, which is why one is appended at the end.
    int n = MultiByteToWideChar(CP_ACP, 0, s, int(length), nullptr, 0);
    std::size_t at = out.size();
    out.resize(at + std::size_t(n));
    MultiByteToWideChar(CP_ACP, 0, s, int(length), reinterpret_cast<WCHAR*>(&out[at]), n);
  }
  out.push_back(0);
}

// A menu or class field: empty is "none" (one zero word).
void PutNameOrNone(std::vector<WORD>& out, const char* s, std::size_t length) {
  if (length == 0)
    out.push_back(0);
  else
    PutText(out, s, length);
}

void AlignToLong(std::vector<WORD>& out) {
  // Words are two bytes, so an even count means the next one falls on a DWORD boundary.
  if (out.size() % 2) out.push_back(0);
}

}  // namespace

bool ConvertDialogTemplate(const BYTE* bytes, std::size_t size, std::vector<WORD>& out) {
  Reader in{bytes, bytes + size};
  out.clear();

  DWORD style = in.Long();
  BYTE count = in.Byte();
  short x = short(in.Word()), y = short(in.Word()), cx = short(in.Word()), cy = short(in.Word());
  std::size_t menuLength = 0, classLength = 0, captionLength = 0;
  const char* menu = in.String(&menuLength);
  const char* className = in.String(&classLength);
  const char* caption = in.String(&captionLength);
  if (!in.ok) return false;

  PutLong(out, style);
  PutLong(out, 0);  // extended style
  out.push_back(count);
  out.push_back(WORD(x));
  out.push_back(WORD(y));
  out.push_back(WORD(cx));
  out.push_back(WORD(cy));
  PutNameOrNone(out, menu, menuLength);
  PutNameOrNone(out, className, classLength);
  PutText(out, caption, captionLength);
  // Point size and face name are present only with this style bit, in the source as in the result.
  if (style & DS_SETFONT) {
    WORD points = in.Word();
    std::size_t faceLength = 0;
    const char* face = in.String(&faceLength);
    if (!in.ok) return false;
    out.push_back(points);
    PutText(out, face, faceLength);
  }

  for (BYTE i = 0; i < count; ++i) {
    short ix = short(in.Word()), iy = short(in.Word()), icx = short(in.Word()), icy = short(in.Word());
    WORD id = in.Word();
    DWORD itemStyle = in.Long();
    // A class is a string, or one byte from 0x80 for a predefined class.
    WORD ordinal = 0;
    std::size_t itemClassLength = 0;
    const char* itemClass = "";
    // Looks at the byte without consuming it, since it may be the first character of a class name.
    if (in.Need(1) && (*in.p & 0x80))
      ordinal = in.Byte();
    else
      itemClass = in.String(&itemClassLength);
    std::size_t textLength = 0;
    const char* text = in.String(&textLength);
    BYTE dataCount = in.Byte();
    // Also false if an earlier read of this item failed, so this one test covers the whole item
    // before anything of it is written.
    if (!in.Need(dataCount)) return false;
    const BYTE* data = in.p;
    in.p += dataCount;

    // Padding goes before each item, not after, so the last one has none behind it.
    AlignToLong(out);
    PutLong(out, itemStyle);
    PutLong(out, 0);
    out.push_back(WORD(ix));
    out.push_back(WORD(iy));
    out.push_back(WORD(icx));
    out.push_back(WORD(icy));
    out.push_back(id);
    if (ordinal) {
      // 0xFFFF marks an ordinal: class byte 0x80 becomes the words 0xFFFF, 0x0080.
      out.push_back(0xFFFF);
      out.push_back(ordinal);
    } else {
      PutText(out, itemClass, itemClassLength);
    }
    PutText(out, text, textLength);
    // The creation data's first word counts its bytes, itself included.
    if (dataCount == 0) {
      out.push_back(0);
    } else {
      out.push_back(WORD(dataCount + 2));
      std::size_t at = out.size();
      // Rounds up to whole words: 5 data bytes give a count of 7 and 3 words, the last byte
      // staying zero.
      out.resize(at + (dataCount + 1) / 2, 0);
      std::memcpy(&out[at], data, dataCount);
    }
  }
  return in.ok;
}

int DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner,
                           DLGPROC dlgprc, LPARAM lParamInit) {
  const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(hglbDlgTemplate));
  if (!bytes) return -1;
  std::vector<WORD> converted;
  // GlobalSize may exceed the size asked for; bytes after the last item are not read.
  bool ok = ConvertDialogTemplate(bytes, GlobalSize(hglbDlgTemplate), converted);
  // The vector holds copies of everything, so the block need not stay locked while the dialog
  // runs.
  GlobalUnlock(hglbDlgTemplate);
  if (!ok) return -1;
  // The vector's storage is aligned for its words and, from new, for longs.
  INT_PTR result = DialogBoxIndirectParamA(
      hinst, reinterpret_cast<LPCDLGTEMPLATEA>(converted.data()), hwndOwner, dlgprc, lParamInit);
  return int(result);
}

int DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc) {
  return DialogBoxIndirectParam(hinst, hglbDlgTemplate, hwndOwner, dlgprc, 0);
}
