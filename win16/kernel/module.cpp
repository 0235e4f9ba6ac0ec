// Modules linked into the program and their instances.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <list>

#include "kernel/task.h"
#include "win16/module.h"

namespace win16 {

namespace {

// Keeps the registered modules and answers questions about them. Both registration calls end in
// Register, which adds an entry or refills the one of the same name. Lookups by name go through
// ModuleFind; lookups by handle try ModuleOfInstance first and then compare module handles. An
// entry's hModule counts only while its instances is above 0, so a module that is registered but
// not running is found by name yet has no handle to give out.
std::list<Module> gModules;  // a list keeps Module addresses stable

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The module name in a file name or command word: no directory, no
// extension, upper case.
std::string BaseName(const std::string& word) {
  // "C:\APPS\Calc.exe" becomes "CALC". The cut is at the first dot, so "A.B.EXE" gives "A".
  std::string s = word;
  std::size_t slash = s.find_last_of("\\/:");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  std::size_t dot = s.find('.');
  if (dot != std::string::npos) s = s.substr(0, dot);
  return Upper(s);
}

Module* Register(const char* name, const char* description, WORD heap, WORD stack,
                 std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winMain,
                 const Win16Export* exports, int exportCount, const char* dosPath) {
  std::string key = Upper(name);
  // An existing entry is refilled in place, so Module pointers held elsewhere still point at it.
  Module* m = ModuleFind(key.c_str());
  if (!m) {
    gModules.emplace_back();
    m = &gModules.back();
  } else if (m->instances > 0) {
    std::fprintf(stderr, "win16: module %s is replaced while it runs\n", key.c_str());
  }
  m->name = key;
  m->description = description ? description : "";
  m->heapSize = heap;
  m->stackSize = stack;
  m->winMain = std::move(winMain);
  // A null table gives an empty range, whatever the count says.
  m->exports.assign(exports, exports + (exports ? exportCount : 0));
  // Without a path, CALC gets C:\WINDOWS\CALC.EXE.
  m->dosPath = dosPath ? dosPath : "C:\\WINDOWS\\" + key + ".EXE";
  return m;
}

}  // namespace

Module* ModuleFind(const char* name) {
  if (!name) return nullptr;
  std::string key = BaseName(name);
  for (Module& m : gModules) {
    if (m.name == key) return &m;
  }
  return nullptr;
}

}  // namespace win16

using namespace win16;

bool Win16RegisterModule(const Win16ModuleDef& def) {
  if (!def.name || !*def.name || !def.winMain) {
    std::fprintf(stderr, "win16: a module needs a name and an entry point\n");
    return false;
  }
  if (def.exportCount < 0 || (def.exportCount > 0 && !def.exports)) {
    std::fprintf(stderr, "win16: module %s has a bad export table\n", def.name);
    return false;
  }
  // Copied out so that the lambda holds the function pointer itself and not a reference to def,
  // which may be gone when the module starts.
  WINMAINPROC entry = def.winMain;
  Register(def.name, def.description, def.heapSize, def.stackSize,
           [entry](HINSTANCE a, HINSTANCE b, LPSTR c, int d) { return entry(a, b, c, d); },
           def.exports, def.exportCount, def.dosPath);
  return true;
}

bool Win16RegisterModuleFn(const char* name,
                           std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winMain,
                           WORD heapSize, WORD stackSize) {
  if (!name || !*name || !winMain) return false;
  Register(name, "Windows Application", heapSize, stackSize, std::move(winMain), nullptr, 0,
           nullptr);
  return true;
}

bool Win16SetModulePath(const char* name, const std::string& dosPath) {
  Module* m = ModuleFind(name);
  if (!m) return false;
  m->dosPath = dosPath;
  return true;
}

bool Win16IsModuleRegistered(const char* name) { return ModuleFind(name) != nullptr; }

void Win16UnregisterModules() {
  // Modules with running instances stay, which keeps pointers to them valid.
  gModules.remove_if([](const Module& m) { return m.instances == 0; });
}

HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName) {
  Module* m = ModuleFind(lpszModuleName);
  return (m && m->instances > 0) ? m->hModule : 0;
}

// Takes an instance or a module handle; 0 means that neither matched.
int WINAPI GetModuleUsage(HINSTANCE hInstance) {
  Module* m = ModuleOfInstance(hInstance);
  if (!m) {
    for (Module& mm : gModules) {
      if (mm.instances > 0 && mm.hModule == hInstance) m = &mm;
    }
  }
  return m ? m->instances : 0;
}

// The module's DOS path; hInstance may be an instance or a module handle.
int WINAPI GetModuleFileName(HINSTANCE hInstance, LPSTR lpszFileName, int cbFileName) {
  if (!lpszFileName || cbFileName <= 0) return 0;
  // A zero handle stands for the current task's own instance.
  if (!hInstance && CurrentTask()) hInstance = CurrentTask()->hInstance;
  Module* m = ModuleOfInstance(hInstance);
  if (!m) {
    for (Module& mm : gModules) {
      if (mm.instances > 0 && mm.hModule == hInstance) m = &mm;
    }
  }
  if (!m) {
    lpszFileName[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: C:\WINDOWS\CALC.EXE is 19 characters, so a buffer of 10
  // receives the first 9 and the call returns 9.
  std::size_t n = std::min<std::size_t>(m->dosPath.size(), std::size_t(cbFileName - 1));
  std::memcpy(lpszFileName, m->dosPath.data(), n);
  lpszFileName[n] = '\0';
  return int(n);
}

FARPROC WINAPI GetProcAddress(HINSTANCE hModule, LPCSTR lpszProcName) {
  Module* m = ModuleOfInstance(hModule);
  if (!m) {
    for (Module& mm : gModules) {
      if (mm.instances > 0 && mm.hModule == hModule) m = &mm;
    }
  }
  // A null name is turned away here, so ordinal 0 cannot be asked for.
  if (!m || !lpszProcName) return nullptr;
  for (const Win16Export& e : m->exports) {
    // A pointer value that fits in 16 bits is an ordinal and must not be read as text. Otherwise
    // names are compared without regard to case, and the first match in table order wins.
    if (IS_INTRESOURCE(lpszProcName)) {
      if (e.ordinal == WORD(std::uintptr_t(lpszProcName))) return e.proc;
    } else if (e.name && Upper(e.name) == Upper(lpszProcName)) {
      return e.proc;
    }
  }
  return nullptr;
}
