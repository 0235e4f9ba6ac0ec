// Reading the module facts of a 16-bit Windows executable (the NE header
// behind the MZ stub) and mending its description, which the linker writes
// in upper case. Every field is read from the bytes, little-endian, with
// each table's bounds checked against the file before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nehdr {

// One exported entry point: its ordinal and the name it is exported under.
struct Export {
  unsigned ordinal = 0;
  std::string name;
  bool resident = false;  // named in the resident table (else the non-resident one)
};

struct Module {
  std::uint32_t headerOffset = 0;  // where "NE" starts
  std::string name;                // the resident name table's first entry
  std::string description;         // the non-resident name table's first entry
  std::uint32_t descriptionOffset = 0;  // file offset of the description's text
  unsigned programFlags = 0;       // byte 0x0C
  unsigned applicationFlags = 0;   // byte 0x0D
  unsigned heap = 0;               // initial local heap
  unsigned stack = 0;              // initial stack
  unsigned targetOs = 0;           // byte 0x36: 2 is Windows
  unsigned windowsMajor = 0;       // expected Windows version
  unsigned windowsMinor = 0;
  unsigned segments = 0;
  std::vector<Export> exports;     // every name table entry but the first, by ordinal
  std::vector<unsigned> exportedOrdinals;  // ordinals the entry table marks exported
};

// Reads the module's facts from the file's bytes. False with a message in
// error for anything that is not a well-formed NE executable.
bool Parse(const std::vector<unsigned char>& file, Module* module, std::string* error);

// Replaces the description's text in place with one of the same length
// (the linker's upper-cased copy with the intended spelling). False with a
// message when the file has no NE header or the lengths differ.
bool SetDescription(std::vector<unsigned char>* file, const std::string& text, std::string* error);

// The facts as "key=value" lines, one export per line.
std::string Describe(const Module& module);

}  // namespace nehdr
