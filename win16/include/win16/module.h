// Modules linked into a program: each one is registered under its name with
// its entry point and exports, and WinExec and the host entry start them by
// that name.
#pragma once

#include <functional>
#include <string>

#include "win16/kernel.h"

struct Win16Export {
  WORD ordinal;
  const char* name;
  FARPROC proc;
};

// A module linked into the program. The strings and the export table must
// outlive the registration (static data).
struct Win16ModuleDef {
  const char* name;         // module name, e.g. "INS"
  const char* description;  // e.g. "Windows Application"
  WORD heapSize;            // initial local heap in bytes
  WORD stackSize;           // stack in bytes
  WINMAINPROC winMain;
  const Win16Export* exports;
  int exportCount;
  const char* dosPath;      // file name GetModuleFileName reports; null for
                            // "C:\WINDOWS\NAME.EXE" (the host entry sets the
                            // application module's own path)
};

// Registers a module (replacing one of the same name). Returns false for a
// definition without a name or entry point.
bool Win16RegisterModule(const Win16ModuleDef& def);
// Registers a module whose entry point is a host function (tests).
bool Win16RegisterModuleFn(const char* name,
                           std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winMain,
                           WORD heapSize = 2048, WORD stackSize = 8192);
// The DOS path GetModuleFileName reports for a module.
bool Win16SetModulePath(const char* name, const std::string& dosPath);
bool Win16IsModuleRegistered(const char* name);
void Win16UnregisterModules();

