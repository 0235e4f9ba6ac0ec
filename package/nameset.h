// The names an extraction has met, so that a later entry of the same name
// cannot land on the file an earlier one wrote. Names are compared without
// regard to case, as DOS compares them; each is at most 12 characters (an
// 8.3 name with its dot).
#pragma once

#include <cstddef>

struct EntryNameSet {
  char (*slots)[13];     // open addressing; an empty slot starts with NUL
  std::size_t capacity;  // a power of two, or 0 before the first name
  std::size_t count;
};

void EntryNameSetInit(EntryNameSet* set);
// Adds the name; returns 1 when it was new, 0 when the set held it already.
// Memory for the set that cannot be had ends the program as AllocOrExit does.
int EntryNameSetAdd(EntryNameSet* set, const char* name);
void EntryNameSetFree(EntryNameSet* set);
