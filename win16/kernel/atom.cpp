// The global atom table: names without regard to case, with a reference
// count, shared by every task. Each reference is charged to the task that
// added it; a task that deletes an atom it holds no reference to (as the
// receiver of a DDE message does) takes one of another task's.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "kernel/task.h"
#include "win16/accounting.h"

namespace win16 {

namespace {

constexpr ATOM kFirst = 0xC000;
constexpr std::size_t kMaxName = 255;

struct AtomEntry {
  std::string name;
  int refs = 0;
  std::map<HTASK, int> byTask;
};

std::map<ATOM, AtomEntry> gAtoms;

// "#123" names the integer atom 123; returns 0 when the name is not one
// (or names no valid integer atom).
bool IntegerAtom(const char* s, ATOM* out) {
  if (s[0] != '#') return false;
  unsigned long v = 0;
  const char* p = s + 1;
  if (!*p) return false;
  for (; *p; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    v = v * 10 + unsigned(*p - '0');
    if (v > 0xFFFF) break;
  }
  *out = (v > 0 && v < MAXINTATOM) ? ATOM(v) : 0;
  return true;
}

void Charge(AtomEntry& e, HTASK t, int delta) {
  e.byTask[t] += delta;
  if (e.byTask[t] == 0) e.byTask.erase(t);
  Account(TaskFromHandle(t), WIN16_RES_ATOMS, delta);
}

}  // namespace

void AtomTaskEnded(Task* t) {
  for (auto it = gAtoms.begin(); it != gAtoms.end();) {
    auto owned = it->second.byTask.find(t->htask);
    if (owned != it->second.byTask.end()) {
      int n = owned->second;
      it->second.refs -= n;
      Account(t, WIN16_RES_ATOMS, -n);
      it->second.byTask.erase(owned);
    }
    if (it->second.refs <= 0) {
      it = gAtoms.erase(it);
    } else {
      ++it;
    }
  }
}

void AtomReset() { gAtoms.clear(); }

}  // namespace win16

using namespace win16;

ATOM WINAPI GlobalAddAtom(LPCSTR lpszString) {
  if (IS_INTRESOURCE(lpszString)) {
    WORD v = WORD(std::uintptr_t(lpszString));
    return v < MAXINTATOM ? v : 0;
  }
  ATOM intAtom;
  if (IntegerAtom(lpszString, &intAtom)) return intAtom;
  std::size_t len = std::strlen(lpszString);
  if (len == 0 || len > kMaxName) return 0;
  HTASK me = CurrentTaskHandle();
  for (auto& [atom, e] : gAtoms) {
    if (lstrcmpi(e.name.c_str(), lpszString) == 0) {
      ++e.refs;
      Charge(e, me, 1);
      return atom;
    }
  }
  ATOM atom = kFirst;
  while (gAtoms.count(atom)) {
    if (atom == 0xFFFF) return 0;
    ++atom;
  }
  AtomEntry& e = gAtoms[atom];
  e.name = lpszString;
  e.refs = 1;
  Charge(e, me, 1);
  return atom;
}

ATOM WINAPI GlobalDeleteAtom(ATOM atom) {
  if (atom > 0 && atom < MAXINTATOM) return 0;
  auto it = gAtoms.find(atom);
  if (it == gAtoms.end()) return atom;
  AtomEntry& e = it->second;
  HTASK me = CurrentTaskHandle();
  HTASK from = e.byTask.count(me) ? me : (e.byTask.empty() ? 0 : e.byTask.begin()->first);
  if (e.byTask.count(from)) Charge(e, from, -1);
  if (--e.refs <= 0) gAtoms.erase(it);
  return 0;
}

ATOM WINAPI GlobalFindAtom(LPCSTR lpszString) {
  if (IS_INTRESOURCE(lpszString)) {
    WORD v = WORD(std::uintptr_t(lpszString));
    return v < MAXINTATOM ? v : 0;
  }
  ATOM intAtom;
  if (IntegerAtom(lpszString, &intAtom)) return intAtom;
  for (auto& [atom, e] : gAtoms) {
    if (lstrcmpi(e.name.c_str(), lpszString) == 0) return atom;
  }
  return 0;
}

UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR lpszBuffer, int cbBuffer) {
  if (!lpszBuffer || cbBuffer <= 0) return 0;
  std::string name;
  if (atom > 0 && atom < MAXINTATOM) {
    name = "#" + std::to_string(atom);
  } else {
    auto it = gAtoms.find(atom);
    if (it == gAtoms.end()) {
      lpszBuffer[0] = '\0';
      return 0;
    }
    name = it->second.name;
  }
  std::size_t n = name.size() < std::size_t(cbBuffer - 1) ? name.size() : std::size_t(cbBuffer - 1);
  std::memcpy(lpszBuffer, name.data(), n);
  lpszBuffer[n] = '\0';
  return UINT(n);
}
