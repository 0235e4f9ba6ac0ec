// The dialog template reader: the in-memory DLGTEMPLATE with its
// DLGITEMTEMPLATEs, every field checked against the end of the template
// before it is read.
#include <cstdio>

#include "user/dialog.h"

namespace win16 {

namespace {

// A cursor over bytes it borrows, so the template memory must outlive it. Each read checks the
// remaining length first; one that fails returns false and leaves both the position and the output
// as they were.
class Reader {
 public:
  Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  bool U8(BYTE* v) {
    if (left() < 1) return false;
    *v = data_[pos_++];
    return true;
  }
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  bool U16(WORD* v) {
    if (left() < 2) return false;
    *v = WORD(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool I16(INT16* v) {
    WORD w;
    if (!U16(&w)) return false;
    *v = INT16(w);
    return true;
  }
  // Each byte is widened to DWORD before its shift, so a top byte of 0x80 or more does not run
  // into the sign bit of an int.
  bool U32(DWORD* v) {
    if (left() < 4) return false;
    *v = DWORD(data_[pos_]) | (DWORD(data_[pos_ + 1]) << 8) | (DWORD(data_[pos_ + 2]) << 16) |
         (DWORD(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  // A NUL-terminated string; false when the template ends before its NUL.
  bool String(std::string* s) {
    std::size_t end = pos_;
    while (end < size_ && data_[end] != 0) ++end;
    if (end >= size_) return false;
    s->assign(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
    // Steps over the NUL too, so an empty string still uses up one byte.
    pos_ = end + 1;
    return true;
  }
  bool Bytes(std::size_t n, std::vector<BYTE>* out) {
    if (left() < n) return false;
    out->assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }
  // Gives 0 at the end as well as for a real zero byte, so it only serves to choose a branch; the
  // read that follows reports the end.
  BYTE Peek() const { return left() ? data_[pos_] : 0; }
  std::size_t Pos() const { return pos_; }

 private:
  // Unsigned, so it relies on pos_ never passing size_; otherwise it would wrap to a huge count
  // and every check would pass.
  std::size_t left() const { return size_ - pos_; }
  const BYTE* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Always returns false, so that a caller can set the message and leave in one statement.
bool Fail(std::string* error, const char* what, std::size_t offset) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s (at byte %zu)", what, offset);
  *error = buf;
  return false;
}

// The class a one-byte code names.
const char* PredefinedClass(BYTE code) {
  switch (code) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
  }
}

// Items vary in length and follow each other without padding, so each must be consumed to its last
// byte for the next one to start in the right place.
bool ReadItem(Reader& r, DlgItemTemplate* item, std::string* error) {
  std::size_t start = r.Pos();
  if (!r.I16(&item->x) || !r.I16(&item->y) || !r.I16(&item->cx) || !r.I16(&item->cy) ||
      !r.U16(&item->id) || !r.U32(&item->style))
    return Fail(error, "the template ends inside a control's fixed fields", start);
  std::size_t at = r.Pos();
  // A first byte of 0x80 or more is a class code, anything lower starts a name. The result of U8
  // can be ignored, since a nonzero Peek proves the byte is there.
  if (r.Peek() >= 0x80) {
    BYTE code;
    r.U8(&code);
    const char* name = PredefinedClass(code);
    if (!name) return Fail(error, "a control names an unknown predefined class code", at);
    item->className = name;
  } else if (!r.String(&item->className)) {
    return Fail(error, "the template ends inside a control's class name", at);
  } else if (item->className.empty()) {
    return Fail(error, "a control has an empty class name", at);
  }
  at = r.Pos();
  if (r.Peek() == 0xFF) {
    // A resource ordinal in place of the text (an icon's); nothing here
    // loads resources, so the control starts without a text.
    BYTE tag;
    WORD ordinal;
    r.U8(&tag);
    if (!r.U16(&ordinal)) return Fail(error, "the template ends inside a control's text ordinal", at);
    item->text.clear();
  } else if (!r.String(&item->text)) {
    return Fail(error, "the template ends inside a control's text", at);
  }
  at = r.Pos();
  BYTE count;
  if (!r.U8(&count)) return Fail(error, "the template ends before a control's creation-data count", at);
  if (!r.Bytes(count, &item->data)) return Fail(error, "the template ends inside a control's creation data", at);
  return true;
}

}  // namespace

// The output is cleared first and filled as the reading goes, so after a false return it may hold
// part of a template.
bool ReadDlgTemplate(const BYTE* data, std::size_t size, DlgTemplate* out, std::string* error) {
  *out = DlgTemplate{};
  if (!data) return Fail(error, "no template", 0);
  Reader r(data, size);
  BYTE count;
  // The offset reported here is that of the field that did not fit, while ReadItem reports the
  // start of the control.
  if (!r.U32(&out->style) || !r.U8(&count) || !r.I16(&out->x) || !r.I16(&out->y) || !r.I16(&out->cx) ||
      !r.I16(&out->cy))
    return Fail(error, "the template ends inside the dialog's fixed fields", r.Pos());
  std::size_t at = r.Pos();
  if (r.Peek() == 0xFF) return Fail(error, "the dialog names a menu resource; menus are not provided", at);
  if (!r.String(&out->menuName)) return Fail(error, "the template ends inside the menu name", at);
  if (!out->menuName.empty()) return Fail(error, "the dialog names a menu; menus are not provided", at);
  at = r.Pos();
  if (!r.String(&out->className)) return Fail(error, "the template ends inside the class name", at);
  at = r.Pos();
  if (!r.String(&out->caption)) return Fail(error, "the template ends inside the caption", at);
  // The font fields exist only with this style bit; reading them without it would eat into the
  // first control.
  if (out->style & DS_SETFONT) {
    out->hasFont = true;
    at = r.Pos();
    if (!r.I16(&out->pointSize)) return Fail(error, "the template ends inside the point size", at);
    at = r.Pos();
    if (!r.String(&out->faceName)) return Fail(error, "the template ends inside the face name", at);
  }
  out->items.resize(count);
  for (DlgItemTemplate& item : out->items) {
    if (!ReadItem(r, &item, error)) return false;
  }
  return true;
}

}  // namespace win16
