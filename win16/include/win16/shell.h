// The Program Manager stand-in, module PROGMAN: a task with a top-level
// window of class "PROGMAN" showing its groups and items, and a DDE server
// for application and topic "PROGMAN" that creates and deletes groups and
// items on request. It keeps its groups in C:\WINDOWS\PROGMAN.INI and one
// group file per group (docs/progman.md).
#pragma once

// Registers the module, so that the host entry starts it (WIN16_SHELL=progman)
// and WinExec("PROGMAN", ...) can. Returns false when registration fails.
bool Win16RegisterProgman();
