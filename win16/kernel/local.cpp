// Local memory: the local heap of each instance, which lives in the
// instance's 64 KB data segment next to its stack. Blocks are charged to the
// instance's task and freed when it ends.
#include <cstring>
#include <map>
#include <memory>

#include "kernel/task.h"
#include "win16/accounting.h"

namespace win16 {

namespace {

constexpr DWORD kSegment = 0x10000;
constexpr DWORD kOverhead = 4;  // bytes of heap bookkeeping per block

struct LocalBlock {
  std::unique_ptr<unsigned char[]> data;
  UINT size = 0;
  UINT flags = 0;
  int locks = 0;
};

struct LocalHeap {
  std::map<HLOCAL, LocalBlock> blocks;
  DWORD used = 0;
  HLOCAL next = 0x0100;
};

std::map<HINSTANCE, LocalHeap> gHeaps;

// The heap and the block used last: a meter or a list box locks the same
// block again and again. Map nodes stay where they are until erased, so the
// pointers hold until the block is freed or the heap goes.
struct LastUsed {
  HINSTANCE instance = 0;
  LocalHeap* heap = nullptr;
  HLOCAL handle = 0;
  LocalBlock* block = nullptr;
};
LastUsed gLast;

void ForgetLastBlock() {
  gLast.handle = 0;
  gLast.block = nullptr;
}

void ForgetLastHeap() {
  gLast = LastUsed{};
}

// Room the heap can use: the data segment less the stack and the
// instance's own data (taken as 256 bytes).
DWORD Limit(Task* t) {
  DWORD stack = t && t->module ? t->module->stackSize : 8192;
  return kSegment - stack - 256;
}

DWORD Cost(UINT size) { return ((size + 3u) & ~3u) + kOverhead; }

// The lookups below are split: the check against what was used last is
// small enough to be inlined into every caller, the search is not.
[[gnu::noinline]] LocalHeap* SearchHeap(Task* t) {
  LocalHeap* heap = &gHeaps[t->hInstance];
  gLast.instance = t->hInstance;
  gLast.heap = heap;
  ForgetLastBlock();
  return heap;
}

inline LocalHeap* HeapOfCaller() {
  Task* t = CurrentTask();
  if (!t) return nullptr;
  if (gLast.heap && gLast.instance == t->hInstance) return gLast.heap;
  return SearchHeap(t);
}

[[gnu::noinline]] LocalBlock* SearchBlock(LocalHeap* heap, HLOCAL h) {
  auto it = heap->blocks.find(h);
  if (it == heap->blocks.end()) return nullptr;
  gLast.handle = h;
  gLast.block = &it->second;
  return gLast.block;
}

inline LocalBlock* Find(HLOCAL h) {
  LocalHeap* heap = HeapOfCaller();
  if (!heap) return nullptr;
  if (gLast.block && gLast.handle == h) return gLast.block;
  return SearchBlock(heap, h);
}

}  // namespace

void LocalHeapTaskEnded(Task* t) {
  auto it = gHeaps.find(t->hInstance);
  if (it == gHeaps.end()) return;
  Account(t, WIN16_RES_LOCAL_BLOCKS, -int(it->second.blocks.size()));
  if (gLast.heap == &it->second) ForgetLastHeap();
  gHeaps.erase(it);
}

void LocalReset() {
  ForgetLastHeap();
  gHeaps.clear();
}

}  // namespace win16

using namespace win16;

HLOCAL WINAPI LocalAlloc(UINT fuFlags, UINT fuBytes) {
  Task* t = CurrentTask();
  LocalHeap* heap = HeapOfCaller();
  if (!heap) return 0;
  if (heap->used + Cost(fuBytes) > Limit(t)) return 0;
  if (AllocShouldFail()) return 0;
  // Handles are even offsets into the segment, never reused while taken.
  HLOCAL h = heap->next;
  for (int guard = 0; heap->blocks.count(h) && guard < 0x8000; ++guard) {
    h = HLOCAL(h + 4 < 0xFFF0 ? h + 4 : 0x0100);
  }
  heap->next = HLOCAL(h + 4 < 0xFFF0 ? h + 4 : 0x0100);
  LocalBlock b;
  b.data.reset(new (std::nothrow) unsigned char[fuBytes ? fuBytes : 1]);
  if (!b.data) return 0;
  std::memset(b.data.get(), (fuFlags & LMEM_ZEROINIT) ? 0 : 0xCC, fuBytes ? fuBytes : 1);
  b.size = fuBytes;
  b.flags = fuFlags & LMEM_MOVEABLE;
  heap->used += Cost(fuBytes);
  heap->blocks.emplace(h, std::move(b));
  Account(t, WIN16_RES_LOCAL_BLOCKS, 1);
  return h;
}

HLOCAL WINAPI LocalFree(HLOCAL hloc) {
  LocalHeap* heap = HeapOfCaller();
  LocalBlock* b = Find(hloc);
  if (!heap || !b) return hloc;
  if ((b->flags & LMEM_MOVEABLE) && b->locks > 0) return hloc;
  heap->used -= Cost(b->size);
  if (gLast.block == b) ForgetLastBlock();
  heap->blocks.erase(hloc);
  Account(CurrentTask(), WIN16_RES_LOCAL_BLOCKS, -1);
  return 0;
}

HLOCAL WINAPI LocalReAlloc(HLOCAL hloc, UINT fuBytes, UINT fuFlags) {
  LocalHeap* heap = HeapOfCaller();
  LocalBlock* b = Find(hloc);
  if (!heap || !b) return 0;
  if (fuFlags & LMEM_MODIFY) return hloc;
  if (fuBytes <= b->size) {
    heap->used -= Cost(b->size) - Cost(fuBytes);
    b->size = fuBytes;
    return hloc;
  }
  bool mayMove = b->locks == 0 && ((b->flags & LMEM_MOVEABLE) || (fuFlags & LMEM_MOVEABLE));
  if (!mayMove) return 0;
  if (heap->used - Cost(b->size) + Cost(fuBytes) > Limit(CurrentTask())) return 0;
  if (AllocShouldFail()) return 0;
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[fuBytes]);
  if (!data) return 0;
  std::memcpy(data.get(), b->data.get(), b->size);
  std::memset(data.get() + b->size, (fuFlags & LMEM_ZEROINIT) ? 0 : 0xCC, fuBytes - b->size);
  heap->used += Cost(fuBytes) - Cost(b->size);
  b->data = std::move(data);
  b->size = fuBytes;
  return hloc;
}

void NEAR* WINAPI LocalLock(HLOCAL hloc) {
  LocalBlock* b = Find(hloc);
  if (!b) return nullptr;
  if ((b->flags & LMEM_MOVEABLE) && b->locks < 255) ++b->locks;
  return b->data.get();
}

BOOL WINAPI LocalUnlock(HLOCAL hloc) {
  LocalBlock* b = Find(hloc);
  if (!b || !(b->flags & LMEM_MOVEABLE)) return FALSE;
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

UINT WINAPI LocalSize(HLOCAL hloc) {
  LocalBlock* b = Find(hloc);
  return b ? b->size : 0;
}
