// Data of one instance of the program. Each task of the environment runs on
// a host thread of its own, so data marked INSTANCE_DATA is the running
// instance's own: a second copy of the program started while the first runs
// gets its own copy, zeroed at its start, as every instance of a Windows
// program gets a data segment of its own.
#pragma once

//
// The data is reached through the general-dynamic model of thread-local
// storage. In the initial-exec model GCC's null-pointer sanitizer tests the
// flags of the "add" that forms the variable's address, and the linker, when
// it relaxes that access for an executable, may write the "add" as a "lea",
// which sets no flags: the test then reads stale flags and reports a null
// member access that is not there (optimised sanitizer builds abort at
// start-up). In the general-dynamic form the address comes back from a call
// and the sanitizer tests the register itself; relaxed for an executable,
// the access costs what the initial-exec one does.
#if defined(__WATCOMC__)
// A 16-bit Windows program: every copy that runs gets a data segment of its
// own from the system, so the program's static data is already per copy.
#define INSTANCE_DATA
#else
#define INSTANCE_DATA thread_local __attribute__((tls_model("global-dynamic")))
#endif
