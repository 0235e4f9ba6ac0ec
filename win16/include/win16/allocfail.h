// A test control: global and local allocations that fail on purpose.
#pragma once

// Makes allocations fail: after `skip` more successful allocations (global
// or local), the next `count` fail. count 0 turns this off.
void Win16FailAllocations(int skip, int count = 1);
// Makes the host threads of new tasks fail to start, as they do when the
// system allows no more threads: after `skip` more successful starts, the
// next `count` fail. count 0 turns this off; Win16Reset does too.
void Win16FailThreadStarts(int skip, int count = 1);
