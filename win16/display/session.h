// The display's part of the host entry: the screen at the chosen size with
// the desktop painted, the backend opened and the script read before the
// run, and the backend closed after it.
#pragma once

#include "win16/hostsettings.h"

namespace win16 {

// False, with the message on stderr, when the display cannot start (a bad
// size, a backend that does not open, a script that cannot be read).
bool StartHostDisplay(const Win16DisplaySettings& settings);
void StopHostDisplay();
// Whether the session goes on after the program ended, as a Windows session
// goes on with its shell: in a desktop window that is still open, while its
// user gives the input or the script still runs. Headless runs and runs whose
// script has ended end with the program.
bool HostSessionStays();

}  // namespace win16
