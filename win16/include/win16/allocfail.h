// A test control: global and local allocations that fail on purpose.
#pragma once

// Makes allocations fail: after `skip` more successful allocations (global
// or local), the next `count` fail. count 0 turns this off.
void Win16FailAllocations(int skip, int count = 1);
