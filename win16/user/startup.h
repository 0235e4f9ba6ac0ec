// USER's start-up: joins USER to the kernel's task ends and resets.
#pragma once

namespace win16 {

void UserStartup();

}  // namespace win16
