// Global memory: blocks addressed by 16-bit handles, locked to get their
// address. Each block is charged to the task that allocated it and freed
// when that task ends.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "kernel/handles.h"
#include "kernel/task.h"
#include "win16/accounting.h"

namespace win16 {

namespace {

// Blocks sit in gBlocks under handles drawn from gHandles, and the other calls find them by
// handle. A program allocates, locks to get the address, unlocks and frees; while a moveable block
// is locked it can be neither moved nor freed. The table and the pool must change together, so
// whatever drops a block also gives its handle back. The charge made by GlobalAlloc is taken off
// again by GlobalFree or GlobalTaskEnded.
constexpr DWORD kMaxBlock = 0x00FF0000;  // 16 MB less 64 KB

struct GlobalBlock {
  std::unique_ptr<unsigned char[]> data;
  DWORD size = 0;
  // Bytes really held: size can fall below this after a shrink but never exceeds it.
  DWORD capacity = 0;
  UINT flags = 0;
  int locks = 0;
  HTASK owner = 0;
};

std::map<HGLOBAL, GlobalBlock> gBlocks;
HandlePool gHandles(0x8006, 0xEFFE, 2);

GlobalBlock* Find(HGLOBAL h) {
  auto it = gBlocks.find(h);
  return it == gBlocks.end() ? nullptr : &it->second;
}

bool Moveable(const GlobalBlock& b) { return (b.flags & GMEM_MOVEABLE) != 0; }

}  // namespace

// Lock counts are ignored here, so a block its task left locked goes too.
void GlobalTaskEnded(Task* t) {
  for (auto it = gBlocks.begin(); it != gBlocks.end();) {
    if (it->second.owner == t->htask) {
      gHandles.Free(it->first);
      Account(t, WIN16_RES_GLOBAL_BLOCKS, -1);
      it = gBlocks.erase(it);
    } else {
      ++it;
    }
  }
}

void GlobalReset() {
  gBlocks.clear();
  gHandles.Reset();
}

}  // namespace win16

using namespace win16;

HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD dwBytes) {
  if (dwBytes > kMaxBlock) return 0;
  // Asked after the size check, so an oversized request uses up none of the planned failures.
  if (AllocShouldFail()) return 0;
  HGLOBAL h = gHandles.Allocate();
  if (!h) return 0;
  GlobalBlock b;
  // A request for 0 bytes still holds one, so GlobalLock has an address to give while GlobalSize
  // reports 0.
  b.capacity = dwBytes ? dwBytes : 1;
  b.data.reset(new (std::nothrow) unsigned char[b.capacity]);
  if (!b.data) {
    gHandles.Free(h);
    return 0;
  }
  // Blocks not asked to be zeroed get a fill that shows up when read.
  std::memset(b.data.get(), (fuAlloc & GMEM_ZEROINIT) ? 0 : 0xCC, b.capacity);
  b.size = dwBytes;
  b.flags = fuAlloc & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_DDESHARE | GMEM_NOT_BANKED);
  b.owner = CurrentTaskHandle();
  gBlocks.emplace(h, std::move(b));
  Account(CurrentTask(), WIN16_RES_GLOBAL_BLOCKS, 1);
  return h;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD dwBytes, UINT fuAlloc) {
  GlobalBlock* b = Find(hglb);
  if (!b) return 0;
  if (fuAlloc & GMEM_MODIFY) {
    if (fuAlloc & GMEM_MOVEABLE) b->flags |= GMEM_MOVEABLE;
    b->flags = (b->flags & ~UINT(GMEM_DISCARDABLE)) | (fuAlloc & GMEM_DISCARDABLE);
    return hglb;
  }
  if (dwBytes > kMaxBlock) return 0;
  bool zero = (fuAlloc & GMEM_ZEROINIT) != 0;
  // Fits in place, even when locked. A block of 100 bytes cut to 40 keeps its capacity of 100;
  // growing it to 80 refills bytes 40 to 79, so the old contents do not reappear.
  if (dwBytes <= b->capacity) {
    if (dwBytes > b->size) std::memset(b->data.get() + b->size, zero ? 0 : 0xCC, dwBytes - b->size);
    b->size = dwBytes;
    return hglb;
  }
  // Growing beyond what the block holds moves it: only when it is unlocked
  // and moveable (or the caller allows the move).
  bool mayMove = b->locks == 0 && (Moveable(*b) || (fuAlloc & GMEM_MOVEABLE));
  if (!mayMove) return 0;
  if (AllocShouldFail()) return 0;
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[dwBytes]);
  if (!data) return 0;
  std::memcpy(data.get(), b->data.get(), b->size);
  std::memset(data.get() + b->size, zero ? 0 : 0xCC, dwBytes - b->size);
  b->data = std::move(data);
  b->capacity = dwBytes;
  b->size = dwBytes;
  return hglb;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hglb) {
  GlobalBlock* b = Find(hglb);
  if (!b) return hglb;
  if (Moveable(*b) && b->locks > 0) return hglb;
  // Charged to the owner, who need not be the caller, and read before the erase destroys the
  // block.
  Account(TaskFromHandle(b->owner), WIN16_RES_GLOBAL_BLOCKS, -1);
  gBlocks.erase(hglb);
  gHandles.Free(hglb);
  return 0;
}

void FAR* WINAPI GlobalLock(HGLOBAL hglb) {
  GlobalBlock* b = Find(hglb);
  if (!b) return nullptr;
  if (Moveable(*b) && b->locks < 255) ++b->locks;
  return b->data.get();
}

// TRUE means locks remain; FALSE covers the last unlock, a fixed block and an unknown handle
// alike.
BOOL WINAPI GlobalUnlock(HGLOBAL hglb) {
  GlobalBlock* b = Find(hglb);
  if (!b || !Moveable(*b)) return FALSE;
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

DWORD WINAPI GlobalSize(HGLOBAL hglb) {
  GlobalBlock* b = Find(hglb);
  return b ? b->size : 0;
}

UINT WINAPI GlobalFlags(HGLOBAL hglb) {
  GlobalBlock* b = Find(hglb);
  if (!b) return 0;
  return UINT(b->locks & GMEM_LOCKCOUNT) | (b->flags & (GMEM_DDESHARE | GMEM_DISCARDABLE));
}

HGLOBAL WINAPI GlobalHandle(const void FAR* address) {
  for (auto& [h, b] : gBlocks) {
    const unsigned char* p = static_cast<const unsigned char*>(address);
    // Tests against capacity, so an address inside the block matches, even past a shrunken size.
    if (p >= b.data.get() && p < b.data.get() + b.capacity) return h;
  }
  return 0;
}
