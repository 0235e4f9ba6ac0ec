#include "package/nameset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/alloc.h"

#define NAME_SLOT 13

static char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// 32-bit FNV-1a over the upper-cased name, in 32-bit arithmetic whatever
// the width of std::size_t (16 bits in the 16-bit build).
static std::size_t HashName(const char* name) {
  std::uint32_t h = 2166136261u;
  for (; *name != '\0'; ++name) {
    h ^= static_cast<unsigned char>(UpperChar(*name));
    h *= 16777619u;
  }
  return static_cast<std::size_t>(h);
}

// A table that may be larger than one AllocOrExit block, with the same
// ending when the heap is exhausted.
static char (*TakeSlots(std::size_t capacity))[NAME_SLOT] {
  void* block = AllocArrayOrExit(capacity, NAME_SLOT);
  std::memset(block, 0, capacity * NAME_SLOT);
  return static_cast<char (*)[NAME_SLOT]>(block);
}

// The slot that holds the name (upper-cased, hash its HashName), or the
// empty slot where it belongs.
static char* FindSlot(char (*slots)[NAME_SLOT], std::size_t capacity, const char* upper,
                      std::size_t hash) {
  std::size_t i = hash & (capacity - 1);
  while (slots[i][0] != '\0' && std::strcmp(slots[i], upper) != 0) i = (i + 1) & (capacity - 1);
  return slots[i];
}

void EntryNameSetInit(EntryNameSet* set) {
  set->slots = nullptr;
  set->capacity = 0;
  set->count = 0;
}

int EntryNameSetAdd(EntryNameSet* set, const char* name) {
  // The name is upper-cased and hashed in one pass (as HashName would).
  char upper[NAME_SLOT];
  std::uint32_t h = 2166136261u;
  std::size_t n = 0;
  for (; n < NAME_SLOT - 1 && name[n] != '\0'; ++n) {
    upper[n] = UpperChar(name[n]);
    h ^= static_cast<unsigned char>(upper[n]);
    h *= 16777619u;
  }
  upper[n] = '\0';
  if (n == 0) return 1;
  // Kept at most half full, so that a probe ends soon.
  if ((set->count + 1) * 2 > set->capacity) {
    std::size_t capacity = set->capacity == 0 ? 64 : set->capacity * 2;
    char (*slots)[NAME_SLOT] = TakeSlots(capacity);
    for (std::size_t i = 0; i < set->capacity; ++i) {
      const char* held = set->slots[i];
      if (held[0] != '\0') std::strcpy(FindSlot(slots, capacity, held, HashName(held)), held);
    }
    std::free(set->slots);
    set->slots = slots;
    set->capacity = capacity;
  }
  char* slot = FindSlot(set->slots, set->capacity, upper, static_cast<std::size_t>(h));
  if (slot[0] != '\0') return 0;
  std::strcpy(slot, upper);
  ++set->count;
  return 1;
}

void EntryNameSetFree(EntryNameSet* set) {
  std::free(set->slots);
  EntryNameSetInit(set);
}
