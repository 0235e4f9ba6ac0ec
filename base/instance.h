// Data of one instance of the program. Each task of the environment runs on
// a host thread of its own, so data marked INSTANCE_DATA is the running
// instance's own: a second copy of the program started while the first runs
// gets its own copy, zeroed at its start, as every instance of a Windows
// program gets a data segment of its own.
#pragma once

#define INSTANCE_DATA thread_local
