// Global and local memory: allocation, locking, resizing, freeing, forced
// failures and the accounting of what a task leaves behind.
#include <cstring>

#include "win16/win16test.h"

using namespace w16test;

namespace {

class MemoryTest : public Win16Test {};

TEST_F(MemoryTest, GlobalBlocksLockResizeAndFree) {
  RunTask([] {
    HGLOBAL z = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(0, z);
    EXPECT_EQ(100u, GlobalSize(z));
    BYTE* p = static_cast<BYTE*>(GlobalLock(z));
    ASSERT_NE(nullptr, p);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(0, p[i]) << i;
    std::memcpy(p, "hello", 6);
    EXPECT_EQ(1u, GlobalFlags(z) & GMEM_LOCKCOUNT);
    EXPECT_EQ(z, GlobalHandle(p + 50));
    // A locked block keeps its place: it cannot grow past what it holds,
    // nor be freed.
    EXPECT_EQ(0, GlobalReAlloc(z, 5000, GMEM_MOVEABLE));
    EXPECT_EQ(z, GlobalFree(z));
    EXPECT_FALSE(GlobalUnlock(z));
    // Unlocked, it grows and keeps its bytes; the new ones are zero when
    // asked for.
    EXPECT_EQ(z, GlobalReAlloc(z, 5000, GMEM_MOVEABLE | GMEM_ZEROINIT));
    p = static_cast<BYTE*>(GlobalLock(z));
    EXPECT_STREQ("hello", reinterpret_cast<char*>(p));
    EXPECT_EQ(0, p[4999]);
    GlobalUnlock(z);
    EXPECT_EQ(0, GlobalFree(z));
    // Gone handles and sizes past the largest block are refused.
    EXPECT_EQ(nullptr, GlobalLock(z));
    EXPECT_EQ(0u, GlobalSize(z));
    EXPECT_EQ(z, GlobalFree(z));
    EXPECT_EQ(0, GlobalAlloc(GMEM_MOVEABLE, 0x01000000));
    // GMEM_DDESHARE is kept in the flags.
    HGLOBAL s = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 10);
    EXPECT_EQ(UINT(GMEM_DDESHARE), GlobalFlags(s) & GMEM_DDESHARE);
    GlobalFree(s);
  });
}

TEST_F(MemoryTest, ForcedFailuresHitTheChosenAllocation) {
  RunTask([] {
    Win16FailAllocations(1, 1);
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 10);
    HLOCAL b = LocalAlloc(LMEM_FIXED, 10);
    HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_NE(0, a);
    EXPECT_EQ(0, b);
    EXPECT_NE(0, c);
    GlobalFree(a);
    GlobalFree(c);
  });
}

TEST_F(MemoryTest, LocalHeapHoldsWhatTheDataSegmentHasRoomFor) {
  RunTask([](HINSTANCE, HINSTANCE, LPSTR, int) {
    HLOCAL h = LocalAlloc(LPTR, 8);
    ASSERT_NE(0, h);
    LONG* state = static_cast<LONG*>(LocalLock(h));
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(0, state[0]);
    EXPECT_EQ(8u, LocalSize(h));
    // The segment is 64 KB with an 8 KB stack: 50 KB fit, another 10 KB do
    // not.
    HLOCAL big = LocalAlloc(LMEM_MOVEABLE, 50000);
    EXPECT_NE(0, big);
    EXPECT_EQ(0, LocalAlloc(LMEM_MOVEABLE, 10000));
    EXPECT_EQ(0, LocalFree(big));
    EXPECT_NE(0, big = LocalAlloc(LMEM_MOVEABLE, 10000));
    EXPECT_EQ(0, LocalFree(big));
    EXPECT_EQ(0, LocalFree(h));
    EXPECT_EQ(h, LocalFree(h));
  });
}

// Every instance has a heap of its own, with handles from the same range,
// and a freed block is gone even when it was the one used last.
TEST_F(MemoryTest, LocalBlocksAreFoundInTheCallersHeapOnly) {
  Win16RegisterModuleFn("OTHER", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 8);
    char* p = static_cast<char*>(LocalLock(h));
    if (p) std::strcpy(p, "other");
    LocalUnlock(h);
    Yield();
    LocalFree(h);
    return 0;
  });
  RunTask([](HINSTANCE, HINSTANCE, LPSTR, int) {
    HLOCAL mine = LocalAlloc(LMEM_MOVEABLE, 8);
    char* p = static_cast<char*>(LocalLock(mine));
    ASSERT_NE(nullptr, p);
    std::strcpy(p, "mine");
    LocalUnlock(mine);
    WinExec("OTHER", SW_SHOWNORMAL);
    Yield();
    p = static_cast<char*>(LocalLock(mine));
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("mine", p);
    LocalUnlock(mine);
    EXPECT_EQ(8u, LocalSize(mine));
    EXPECT_EQ(0, LocalFree(mine));
    EXPECT_EQ(nullptr, LocalLock(mine));
    EXPECT_EQ(0u, LocalSize(mine));
    EXPECT_FALSE(LocalUnlock(mine));
  });
  for (const auto& r : Win16EndedTasks()) EXPECT_EQ(0, r.leftovers.Total()) << r.module;
}

// The accounting: a task that frees what it took leaves nothing; one that
// does not has each kind counted, and the environment frees it.
TEST_F(MemoryTest, EndedTasksReportWhatTheyLeftBehind) {
  Win16RegisterModuleFn("TIDY", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    HGLOBAL g = GlobalAlloc(GHND, 10);
    HLOCAL l = LocalAlloc(LHND, 10);
    ATOM a = GlobalAddAtom("tidy");
    RegisterLogged(hinst, "TidyClass");
    HWND w = CreateWindow("TidyClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    DestroyWindow(w);
    UnregisterClass("TidyClass", hinst);
    GlobalDeleteAtom(a);
    LocalFree(l);
    GlobalFree(g);
    return 0;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WinExec("TIDY", SW_SHOWNORMAL);
    GlobalAlloc(GHND, 10);
    GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 10);
    LocalAlloc(LHND, 10);
    GlobalAddAtom("leaked");
    GlobalAddAtom("leaked");
    RegisterLogged(hinst, "LeakClass");
    CreateWindow("LeakClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    return 3;
  });
  const auto& reports = Win16EndedTasks();
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ("TIDY", reports[0].module);
  EXPECT_EQ(0, reports[0].leftovers.Total()) << reports[0].leftovers.Describe();
  EXPECT_EQ("TEST", reports[1].module);
  EXPECT_EQ(3, reports[1].exitCode);
  EXPECT_EQ("1 window, 1 class, 2 global blocks, 1 local block, 2 atom references",
            reports[1].leftovers.Describe());
  // Everything was given back: the atom is gone.
  RunTask([] { EXPECT_EQ(0, GlobalFindAtom("leaked")); });
}

}  // namespace
