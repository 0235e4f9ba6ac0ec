// Fuzz target for the dialog template reader: the bytes are an in-memory
// dialog template. A template the reader accepts must describe no more than
// the bytes hold; one it refuses must come with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "user/dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win16::DlgTemplate out;
  std::string error;
  if (!win16::ReadDlgTemplate(data, size, &out, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Every string and creation-data byte came from the input: their total
  // (with the fixed fields) cannot exceed it.
  std::size_t used = out.menuName.size() + out.className.size() + out.caption.size() +
                     out.faceName.size();
  for (const win16::DlgItemTemplate& item : out.items) {
    used += item.text.size() + item.data.size();
  }
  if (used > size) std::abort();
  return 0;
}
