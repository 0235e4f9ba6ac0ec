// Names and path components with what DOS makes of them, shared by the
// environment's DOS tests and the Windows port's test program, so that both
// DOS layers are held to one table.
#pragma once

struct DosNameCase {
  const char* name;
  bool valid;      // dos_valid_name
  bool upperOnly;  // dos_valid_name with upperOnly
  bool device;     // dos_is_device_name
};

// Device names come in any case, with any extension and with blanks before
// the dot; a blank anywhere still makes the name invalid as a file name.
inline const DosNameCase kDosNameCases[] = {
    {"CON", true, true, true},
    {"con.txt", true, false, true},
    {"Clock$.Sys", true, false, true},
    {"LPT3.", false, false, true},
    {"COM1    .DAT", false, false, true},
    {"NUL .X", false, false, true},
    {"CLOCK$  ", false, false, true},
    {"PRN.A.B", false, false, true},
    {"AUX.LONGER", false, false, true},
    {" CON", false, false, false},
    {"CON\t", false, false, false},
    {"CONSOLE", true, true, false},
    {"CLOCK$$", true, true, false},
    {"COMMAND.COM", true, true, false},
    {"CONXXXXXX", false, false, false},
    {"COM5", true, true, false},
    {"LPT0", true, true, false},
    {".CON", false, false, false},
    {"ABCDEFGH.IJK", true, true, false},
    {"ABCDEFGHI.JK", false, false, false},
    {"A.IJKL", false, false, false},
    {"", false, false, false},
};

// What one component of a path is: a name (read as its DOS spelling), "."
// or "..", or no name.
enum class DosPart { Name, Dot, DotDot, Invalid };

struct DosComponentCase {
  const char* text;
  DosPart kind;
  const char* spelling;  // the name's DOS spelling, for kind Name
};

// Trailing blanks are dropped, also before the dot and after "." and "..";
// a name part is cut to 8 characters and an extension to 3.
inline const DosComponentCase kDosComponentCases[] = {
    {".", DosPart::Dot, ""},
    {".  ", DosPart::Dot, ""},
    {"..", DosPart::DotDot, ""},
    {".. ", DosPart::DotDot, ""},
    {"...", DosPart::Invalid, ""},
    {". .", DosPart::Invalid, ""},
    {"   ", DosPart::Invalid, ""},
    {"readme.txt", DosPart::Name, "README.TXT"},
    {"blank .txt  ", DosPart::Name, "BLANK.TXT"},
    {"dotted.", DosPart::Name, "DOTTED"},
    {"longfilename.text", DosPart::Name, "LONGFILE.TEX"},
    {"ABCDEFGH  .IJ ", DosPart::Name, "ABCDEFGH.IJ"},
    {" lead", DosPart::Invalid, ""},
    {"a.b c", DosPart::Invalid, ""},
    {"A.B.C", DosPart::Invalid, ""},
    {".TXT", DosPart::Invalid, ""},
    {"A*B", DosPart::Invalid, ""},
};
