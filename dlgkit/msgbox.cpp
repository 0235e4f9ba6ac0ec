#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "dlgkit/alloc.h"
#include "dlgkit/helpers.h"

#define MESSAGE_BUFFER_SIZE 4000

int MessageBoxPrintf(LPCSTR caption, LPCSTR format, ...) {
  char* text = static_cast<char*>(AllocOrExit(MESSAGE_BUFFER_SIZE));
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, MESSAGE_BUFFER_SIZE, format, args);
  va_end(args);
  int result = MessageBox(0, text, caption, MB_OK);
  std::free(text);
  return result;
}
