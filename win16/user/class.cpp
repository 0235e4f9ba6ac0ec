// Window classes: private classes of a module (found by the module of the
// instance that asks), application-global classes (CS_GLOBALCLASS) seen by
// every task, and the system's own global classes.
#include <cstdio>
#include <cstring>
#include <list>

#include "user/controls.h"
#include "user/queue.h"
#include "win16/accounting.h"

namespace win16 {

namespace {

// Windows point straight at these records through their cls member, and FindClass hands out such
// pointers, so a record may only be erased once no window uses it.
std::list<WindowClass> gClasses;  // a list keeps the records' addresses stable
// Counts up by one for each class registered: the first gets 0xC000, the next 0xC001. ClassReset
// starts it over.
ATOM gNextAtom = 0xC000;

// A name may also be an atom, carried as a small number in the pointer itself. That test has to
// come first, since lstrcmpi would read the number as an address. Text names compare without
// regard to case.
bool Matches(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == WORD(std::uintptr_t(name));
  return lstrcmpi(c.name.c_str(), name) == 0;
}

// Gives 0 when the instance belongs to no module; Lookup then searches the global classes alone,
// and UnregisterClass finds nothing to remove.
HMODULE ModuleHandleOf(HINSTANCE hInstance) {
  Module* m = ModuleOfInstance(hInstance);
  return m ? m->hModule : 0;
}

// Private classes of the module are searched first, so one of them hides a global class of the
// same name. Orphaned records are passed over in both rounds: they only serve windows that already
// exist. With globalOnly set the module is ignored, which the registering functions use to look
// for a clash among global names.
WindowClass* Lookup(LPCSTR name, HMODULE module, bool globalOnly) {
  if (!globalOnly && module) {
    for (WindowClass& c : gClasses) {
      if (!c.orphaned && !(c.style & CS_GLOBALCLASS) && c.hModule == module && Matches(c, name)) return &c;
    }
  }
  for (WindowClass& c : gClasses) {
    if (!c.orphaned && (c.style & CS_GLOBALCLASS) && Matches(c, name)) return &c;
  }
  return nullptr;
}

// Finds the record by its address, not its name, because an orphan and a newer class can share a
// name. The pointer is dead afterwards, so callers must not touch the class again.
void Remove(WindowClass* cls) {
  for (auto it = gClasses.begin(); it != gClasses.end(); ++it) {
    if (&*it == cls) {
      gClasses.erase(it);
      return;
    }
  }
}

}  // namespace

WindowClass* FindClass(LPCSTR name, HINSTANCE hInstance) {
  if (!name) return nullptr;
  // The system classes must be in the list before the search, or the first control created by name
  // would not be found.
  EnsureSystemClasses();
  return Lookup(name, ModuleHandleOf(hInstance), false);
}

// Takes one window off the class's count. A class whose owner still runs stays registered at zero,
// but an orphan is freed then: with two windows left, the first call leaves it at 1 and the second
// removes it.
void ClassWindowGone(WindowClass* cls) {
  if (--cls->windowCount <= 0 && cls->orphaned) Remove(cls);
}

// Classes of an ending instance pass to the newest other instance of the
// module that still runs, which can use and unregister them.
void ClassTaskEnding(Task* t) {
  // The loop goes on after a match, so the last suitable task in the order of AllTasks becomes the
  // heir.
  Task* heir = nullptr;
  for (Task* o : AllTasks()) {
    if (o != t && o->module == t->module && o->state != TaskState::Ended) heir = o;
  }
  // Without an heir the classes keep their instance, and ClassTaskEnded then disposes of them.
  // That is why this function has to run first.
  if (!heir) return;
  for (WindowClass& c : gClasses) {
    if (c.hInstance == t->hInstance && !c.orphaned) {
      // UnregisterClass compares hInstance, so the heir can only remove the class once this is
      // changed. The module is the same for both and stays as it is. The charge moves along, one
      // off the old owner and one onto the new.
      c.hInstance = heir->hInstance;
      c.ownerTask = heir->htask;
      Account(t, WIN16_RES_CLASSES, -1);
      Account(heir, WIN16_RES_CLASSES, 1);
    }
  }
}

// The classes the ending instance still has are removed; one that windows
// of other tasks still use lives on until the last of them goes.
void ClassTaskEnded(Task* t) {
  for (auto it = gClasses.begin(); it != gClasses.end();) {
    if (it->hInstance == t->hInstance && !it->orphaned) {
      // The charge is dropped here for orphans too, since ClassWindowGone later removes them
      // without any accounting.
      Account(t, WIN16_RES_CLASSES, -1);
      if (it->windowCount > 0) {
        // Lookup stops finding the class at once, which frees its name, while the remaining
        // windows keep a valid record.
        it->orphaned = true;
        ++it;
      } else {
        it = gClasses.erase(it);
      }
    } else {
      ++it;
    }
  }
}

// Drops the system classes as well. They only come back if ControlsReset also clears its flag, as
// EnsureSystemClasses otherwise takes them for registered.
void ClassReset() {
  gClasses.clear();
  gNextAtom = 0xC000;
}

// For the dialog manager and the controls: a global class of the system,
// which no task owns.
ATOM UserRegisterSystemClass(const WNDCLASS& wc) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpfnWndProc) return 0;
  if (Lookup(wc.lpszClassName, 0, true)) return 0;
  WindowClass c;
  c.atom = gNextAtom++;
  c.name = wc.lpszClassName;
  // Forcing the global style lets Lookup find the class from any module, or from none.
  c.style = wc.style | CS_GLOBALCLASS;
  c.proc = wc.lpfnWndProc;
  c.cbClsExtra = wc.cbClsExtra;
  c.cbWndExtra = wc.cbWndExtra;
  c.hCursor = wc.hCursor;
  c.hIcon = wc.hIcon;
  c.hbrBackground = wc.hbrBackground;
  // A negative count becomes zero before the cast, which would otherwise turn it into a huge size.
  c.extra.assign(std::size_t(wc.cbClsExtra > 0 ? wc.cbClsExtra : 0), 0);
  gClasses.push_back(std::move(c));
  return gClasses.back().atom;
}

}  // namespace win16

using namespace win16;

ATOM WINAPI RegisterClass(const WNDCLASS FAR* lpwc) {
  // The order of the tests matters: the first character may be read only after null and atom
  // values are ruled out.
  if (!lpwc || !lpwc->lpszClassName || IS_INTRESOURCE(lpwc->lpszClassName) || !*lpwc->lpszClassName) {
    std::fprintf(stderr, "win16: RegisterClass: a class needs a name\n");
    return 0;
  }
  if (!lpwc->lpfnWndProc) {
    std::fprintf(stderr, "win16: RegisterClass: class %s has no window procedure\n", lpwc->lpszClassName);
    return 0;
  }
  // The lower bound also protects the unsigned cast that sizes the extra bytes further down.
  if (lpwc->cbClsExtra < 0 || lpwc->cbWndExtra < 0 || lpwc->cbClsExtra > 1024 || lpwc->cbWndExtra > 1024) {
    std::fprintf(stderr, "win16: RegisterClass: class %s has bad extra byte counts\n", lpwc->lpszClassName);
    return 0;
  }
  Task* owner = TaskOfInstance(lpwc->hInstance);
  if (!owner) {
    std::fprintf(stderr, "win16: RegisterClass: class %s names no running instance\n", lpwc->lpszClassName);
    return 0;
  }
  HMODULE module = owner->module ? owner->module->hModule : 0;
  bool global = (lpwc->style & CS_GLOBALCLASS) != 0;
  // One name per module for private classes, one name for global classes.
  if (global ? Lookup(lpwc->lpszClassName, 0, true) != nullptr : [&] {
        // Lookup would not do for a private class, because it goes on to the global ones and would
        // refuse a private class that shares a global name.
        for (WindowClass& c : gClasses) {
          if (!c.orphaned && !(c.style & CS_GLOBALCLASS) && c.hModule == module && Matches(c, lpwc->lpszClassName))
            return true;
        }
        return false;
      }())
    return 0;
  WindowClass c;
  c.atom = gNextAtom++;
  c.name = lpwc->lpszClassName;
  c.style = lpwc->style;
  c.proc = lpwc->lpfnWndProc;
  c.cbClsExtra = lpwc->cbClsExtra;
  c.cbWndExtra = lpwc->cbWndExtra;
  c.hInstance = lpwc->hInstance;
  c.hModule = module;
  c.ownerTask = owner->htask;
  c.hIcon = lpwc->hIcon;
  c.hCursor = lpwc->hCursor;
  c.hbrBackground = lpwc->hbrBackground;
  if (lpwc->lpszMenuName && !IS_INTRESOURCE(lpwc->lpszMenuName)) c.menuName = lpwc->lpszMenuName;
  c.extra.assign(std::size_t(lpwc->cbClsExtra), 0);
  gClasses.push_back(std::move(c));
  // Balanced by the -1 in UnregisterClass or ClassTaskEnded; ClassTaskEnding moves the charge to
  // another task.
  Account(owner, WIN16_RES_CLASSES, 1);
  return gClasses.back().atom;
}

BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance) {
  if (!lpszClassName) return FALSE;
  HMODULE module = ModuleHandleOf(hInstance);
  for (WindowClass& c : gClasses) {
    if (c.orphaned || !Matches(c, lpszClassName)) continue;
    // A module of 0 is refused outright, so an unknown instance cannot match a class that has no
    // module.
    if (c.hModule != module || !module) continue;
    if (c.hInstance != hInstance) return FALSE;  // another instance registered it
    if (c.windowCount > 0) return FALSE;         // still in use
    // The owner is read from the record, so the charge must be dropped before Remove destroys it.
    // Returning right after also keeps the loop from stepping on from an erased element.
    Account(TaskFromHandle(c.ownerTask), WIN16_RES_CLASSES, -1);
    Remove(&c);
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, WNDCLASS FAR* lpwc) {
  WindowClass* c = FindClass(lpszClassName, hInstance);
  if (!c || !lpwc) return FALSE;
  lpwc->style = c->style;
  lpwc->lpfnWndProc = c->proc;
  lpwc->cbClsExtra = c->cbClsExtra;
  lpwc->cbWndExtra = c->cbWndExtra;
  lpwc->hInstance = c->hInstance;
  lpwc->hIcon = c->hIcon;
  lpwc->hCursor = c->hCursor;
  lpwc->hbrBackground = c->hbrBackground;
  // Both name pointers lead into the class record itself and hold only as long as the class does.
  lpwc->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  lpwc->lpszClassName = c->name.c_str();
  return TRUE;
}

int WINAPI GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName) {
  Window* w = WinGet(hwnd);
  if (!lpszClassName || cchClassName <= 0) return 0;
  lpszClassName[0] = '\0';
  if (!w || !w->cls) return 0;
  // One byte is kept for the terminator: "BUTTON" with room for 4 gives "BUT" and returns 3.
  std::size_t n = std::min<std::size_t>(w->cls->name.size(), std::size_t(cchClassName - 1));
  std::memcpy(lpszClassName, w->cls->name.data(), n);
  lpszClassName[n] = '\0';
  return int(n);
}

WORD WINAPI GetClassWord(HWND hwnd, int offset) {
  Window* w = WinGet(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass* c = w->cls;
  switch (offset) {
    case GCW_HBRBACKGROUND: return c->hbrBackground;
    case GCW_HCURSOR: return c->hCursor;
    case GCW_HICON: return c->hIcon;
    case GCW_HMODULE: return c->hModule;
    case GCW_CBWNDEXTRA: return WORD(c->cbWndExtra);
    case GCW_CBCLSEXTRA: return WORD(c->cbClsExtra);
    case GCW_STYLE: return WORD(c->style);
    case GCW_ATOM: return c->atom;
    default: break;
  }
  // The GCW_ values are negative, so offsets from 0 up are left for the extra bytes. Both bytes
  // must fit: with 4 extra bytes the highest valid offset is 2.
  if (offset < 0 || std::size_t(offset) + 2 > c->extra.size()) return 0;
  return WORD(c->extra[std::size_t(offset)] | (c->extra[std::size_t(offset) + 1] << 8));
}

WORD WINAPI SetClassWord(HWND hwnd, int offset, WORD value) {
  Window* w = WinGet(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass* c = w->cls;
  // Read before anything is stored, as the old value is the result. The change reaches every
  // window of the class, since they share the record.
  WORD old = GetClassWord(hwnd, offset);
  switch (offset) {
    case GCW_HBRBACKGROUND: c->hbrBackground = value; return old;
    case GCW_HCURSOR: c->hCursor = value; return old;
    case GCW_HICON: c->hIcon = value; return old;
    case GCW_STYLE: c->style = value; return old;
    default: break;
  }
  if (offset < 0 || std::size_t(offset) + 2 > c->extra.size()) return 0;
  c->extra[std::size_t(offset)] = BYTE(value);
  c->extra[std::size_t(offset) + 1] = BYTE(value >> 8);
  return old;
}

LONG WINAPI GetClassLong(HWND hwnd, int offset) {
  Window* w = WinGet(hwnd);
  if (!w || !w->cls || offset < 0) return 0;
  WindowClass* c = w->cls;
  if (std::size_t(offset) + 4 > c->extra.size()) return 0;
  std::size_t k = std::size_t(offset);
  // Low byte first, so the bytes 78 56 34 12 (hex) give 0x12345678. Widening to DWORD keeps the
  // shift by 24 out of the sign bit of an int.
  return LONG(DWORD(c->extra[k]) | (DWORD(c->extra[k + 1]) << 8) | (DWORD(c->extra[k + 2]) << 16) |
              (DWORD(c->extra[k + 3]) << 24));
}

LONG WINAPI SetClassLong(HWND hwnd, int offset, LONG value) {
  Window* w = WinGet(hwnd);
  if (!w || !w->cls || offset < 0) return 0;
  WindowClass* c = w->cls;
  if (std::size_t(offset) + 4 > c->extra.size()) return 0;
  LONG old = GetClassLong(hwnd, offset);
  for (int i = 0; i < 4; ++i) c->extra[std::size_t(offset) + std::size_t(i)] = BYTE(DWORD(value) >> (8 * i));
  return old;
}
