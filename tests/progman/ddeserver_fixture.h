// Test DDE servers for the client window: tasks of their own with a
// top-level window that answers initiates for an application name and
// behaves as a test tells it (acknowledge, refuse, stay silent, end the
// conversation). What they receive is logged in w16test's message log.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win16/win16test.h"

namespace ddetest {

struct Behaviour {
  std::string application = "TSERVER";  // answers initiates for this name
  std::vector<WORD> ackStatus;          // per execute in turn; missing: DDE_FACK
  bool silentOnExecute = false;         // never acknowledge an execute
  bool terminateOnExecute = false;      // end the conversation instead
  bool answerTerminate = true;
  std::string windowClass = "TSRV";
};

struct ServerState {
  Behaviour behaviour;
  HWND window = 0;
  HWND client = 0;
  int executes = 0;
  std::vector<std::string> commands;  // the texts of the execute requests
  int terminates = 0;                 // WM_DDE_TERMINATE received
  int shownWith = -1;                 // nCmdShow of its WinMain
  std::vector<bool> enabledAtExecute; // whether its window was enabled
};

// The servers by module name ("TSERVER", "TSERVER2"), as a test set them up.
std::map<std::string, ServerState>& Servers();
// Registers a server module; its state starts with the behaviour.
void RegisterServer(const std::string& module, const Behaviour& behaviour = Behaviour());
// Until the server's window exists (called from a task).
HWND WaitForServer(const std::string& module);

}  // namespace ddetest
