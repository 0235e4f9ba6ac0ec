// Finding font faces: fontconfig lists the machine's faces (scalable faces
// and Windows bitmap fonts), and a LOGFONT's face name, weight, slant and
// size choose one, with substitutes for the Windows names.
#pragma once

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "win16/gdi.h"

namespace win16::gdi {

struct FaceFile {
  std::string path;
  int index;
  FT_Face ft;
  bool bitmap;   // a Windows bitmap font: one fixed size
  bool bold;     // the face itself is bold
  bool italic;   // the face itself is italic or oblique
  std::string family;
  // Read once for all sizes of a scalable face (fonts.cpp): the glyph of
  // each Windows-1252 character, 0 where the face has none, and its width
  // in font units from the advance table, -1 where the table gives none
  // (the table's widths are unsigned).
  bool tablesRead = false;
  FT_UInt cp1252Glyph[256];
  long unitsAdvance[256];
};

// The face for a LOGFONT, opened and cached for the life of the process;
// nullptr when the machine has no usable face at all. A face name that
// cannot be honoured is reported once on stderr with its substitute.
FaceFile* FindFace(const LOGFONT& lf);
// The FreeType library the faces belong to (nullptr if it failed).
FT_Library FontLibrary();
// Whether the machine's whole font set has been loaded: only a request for
// a face the folders of the environment's own families and of the bitmap
// fonts do not have loads it.
bool WholeFontSetLoaded();
// Closes every face and the libraries.
void ShutdownFaces();

}  // namespace win16::gdi
