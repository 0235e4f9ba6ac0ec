// What each task holds (windows, classes, memory blocks, atoms, hooks,
// procedure instances, GDI objects), what it left behind when it ended, and
// how the parts of the environment charge and free what they hand out.
#pragma once

#include <string>
#include <vector>

#include "win16/kernel.h"

enum Win16Resource {
  WIN16_RES_WINDOWS,
  WIN16_RES_CLASSES,
  WIN16_RES_GLOBAL_BLOCKS,
  WIN16_RES_LOCAL_BLOCKS,
  WIN16_RES_ATOMS,
  WIN16_RES_HOOKS,
  WIN16_RES_PROC_INSTANCES,
  WIN16_RES_GDI_OBJECTS,
  WIN16_RES_COUNT
};
struct Win16Usage {
  int count[WIN16_RES_COUNT] = {};
  int Total() const;
  // "2 windows, 1 global block", or "nothing".
  std::string Describe() const;
};
// What a running task holds; false for a task that does not run.
bool Win16TaskUsage(HTASK htask, Win16Usage* usage);
struct Win16TaskReport {
  std::string module;
  HTASK task;
  HINSTANCE instance;
  int exitCode;
  bool endedByEnvironment;  // ended because the run ended or stalled
  Win16Usage leftovers;     // what it held when it ended (then freed)
};
// Every task that ended since the last Win16Reset, in order of ending.
const std::vector<Win16TaskReport>& Win16EndedTasks();
// For other parts of the environment (GDI objects): charge or credit the
// task with a resource.
void Win16Account(HTASK htask, Win16Resource kind, int delta);
