// The DDE client window class zwcsDDEClient: each window conducts one
// conversation as the client. Creating it opens the conversation with the
// server named by two atoms (starting the server's program when nobody
// answers), sending it WM_DDE_EXECUTE forwards one execute request and
// returns the server's answer, and destroying it ends the conversation.
#pragma once

#include "win16/windows.h"

#define DDE_CLIENT_CLASS "zwcsDDEClient"

// How long an execute request waits for the server's acknowledgement, and
// the closing terminate for the server's answer, in milliseconds.
#define DDE_EXECUTE_TIMEOUT 10000
#define DDE_TERMINATE_TIMEOUT 3000

// Registers the class for the instance (not application-global); returns
// RegisterClass's result.
ATOM RegisterDdeClientClass(HINSTANCE instance);
BOOL UnregisterDdeClientClass(HINSTANCE instance);

// Opens a conversation: the application atom in the low word of the
// creation parameter, the topic atom in the high word. The window, or 0
// when no server answered even after its program was started.
HWND OpenDdeConversation(HINSTANCE instance, ATOM application, ATOM topic);

// The exported window procedure. For WM_DDE_EXECUTE (wParam 0, lParam
// MAKELONG(0, block of the command text, GMEM_MOVEABLE | GMEM_DDESHARE)) it
// returns 1 when the server acknowledged the command positively, 0 when it
// refused it, did not answer in time or the conversation is over.
// C linkage: the module exports it under this very name.
extern "C" LRESULT CALLBACK INSPMWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
