// The install sequence: the destination prompt and its creation, the
// extraction of the package inside the progress dialog, and after success
// the Program Manager group and the completion message.
#pragma once

#include <cstdint>

#include "progman/group.h"
#include "win16/windows.h"

// The installed programs for Program Manager: setup strings S06 to S15 as
// (file name, title) pairs, and an empty pair behind the fifth. The group is
// named by S05.
extern const PROGMANITEMENTRY ProgmanItemTable[PROGMAN_MAX_ITEMS + 1];

// Runs the whole installation with hwnd (the main window) as owner of the
// dialogs. 1 when a destination was confirmed and created, whatever came
// after; 0 when the user cancelled the prompt (or it could not be shown and
// its default could not be created), with nothing changed on disk.
INT16 InstallSequence(HWND hwnd);

// The destination prompt: fills the input dialog's descriptor and runs it
// for buffer (80 bytes). 1 for OK, 0 for Cancel, -1 when it cannot be shown.
INT16 AskDestination(HINSTANCE instance, HWND owner, LPSTR buffer);

// Runs the progress dialog with ExtractWorkProc as its work.
INT16 RunExtraction(HWND owner);

// The progress dialog's work: finds and opens the package (embedded in the
// running program, else the separate file beside it), extracts it into the
// current directory and reports a failure in a message box.
void ExtractWorkProc(DWORD user);

// Called before each extracted file: the dialog's lines show S21 and the
// file's name, the meter (index + 1) of count; then pending messages are
// handled. Returns 0.
std::uint16_t InstallProgressProc(const char* name, std::uint16_t index, std::uint16_t count,
                                  std::uint32_t user);

void SetWaitCursor();
void SetArrowCursor();
