// The files a product ships: the one lister of a files folder, for the
// product reader (and so the build), insfit and spk create DIR alike.
//
// The rule: a package is one flat folder of files, each named in the
// package by its host name in upper case. Every name in the folder must
// make such an entry, and anything that cannot is an error that names it,
// never left out in silence:
//   - a subfolder (a package holds no folders);
//   - a dot-file (a DOS name cannot start with a dot: .gitkeep, .DS_Store);
//   - a name that is not DOS 8.3 in upper case (the cut form is named);
//   - case twins (readme.txt and README.TXT would be one entry);
//   - anything that is not a regular file (a link to one is its file).
// The files come in the byte order of their host names ("C.TXT" before
// "b.txt"), the order the package holds them in.
#pragma once

#include <string>
#include <vector>

struct ShippedFile {
  std::string hostName;  // as in the folder
  std::string path;      // the folder's path, "/", the host name
  std::string dosName;   // the entry's name
};

// What is wrong with one name of the folder.
struct ShippedProblem {
  std::string hostName;  // as in the folder ("" for the folder itself)
  std::string what;
};

// Leaves a host name out before the rule is applied (spk create --exclude).
typedef bool (*ShippedSkip)(const std::string& hostName, const void* context);

// Lists folder's files into *files by the rule above. False when the folder
// cannot be read (one problem names why) or any name breaks the rule (each
// is named, in name order). An empty folder is no problem here: each caller
// says what that means to it.
bool ListShippedFiles(const std::string& folder, std::vector<ShippedFile>* files,
                      std::vector<ShippedProblem>* problems, ShippedSkip skip = nullptr,
                      const void* context = nullptr);

// The name cut to 8.3 as DOS would cut it (the first 8 characters before
// the last dot, the first 3 after it), when that gives a valid name other
// than the name itself; else "".
std::string CutTo83(const std::string& name);

// "" when dosName may name a package entry (an upper-case DOS 8.3 name,
// no device, not the name extraction writes unfinished files under);
// otherwise what is wrong, with the 8.3 form it would be cut to.
std::string EntryNameProblem(const std::string& dosName);
