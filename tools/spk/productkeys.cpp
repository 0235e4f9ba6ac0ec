/*
 * Extracts three values from a product file. ReadProductKeys requires each to be present,
 * non-empty and on one line, and stops at the first problem. PrintProductKeys turns its outcome
 * into key=value lines and an exit status.
 */
#include "tools/spk/productkeys.h"

#include <fstream>
#include <sstream>

#include "tools/spk/ini.h"

bool ReadProductKeys(const std::string& path, ProductKeys* keys, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    *error = path + ": cannot open";
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  IniFile ini;
  int line = 0;
  std::string what;
  if (!ParseIni(text.str(), &ini, &line, &what)) {
    *error = path + ":" + std::to_string(line) + ": " + what;
    return false;
  }
  struct Wanted {
    const char* section;
    const char* key;
    std::string* value;
  } wanted[] = {{"product", "id", &keys->id},
                {"product", "files", &keys->files},
                {"strings", "package.file", &keys->packageFile}};
  // Values are stored as the loop goes, so a failure on a later key leaves the earlier fields
  // already filled in.
  for (const Wanted& w : wanted) {
    const IniEntry* e = FindIniEntry(ini, w.section, w.key);
    if (e == nullptr || e->value.empty()) {
      *error = path + ": " + w.key + ": missing or empty in [" + w.section + "]";
      return false;
    }
    if (e->value.find('\n') != std::string::npos) {
      *error = path + ":" + std::to_string(e->line) + ": " + w.key + ": a line break in a one-line text";
      return false;
    }
    *w.value = e->value;
  }
  // The loop refused empty values, so the first character exists.
  if (keys->files[0] == '/') {
    keys->filesFolder = keys->files;
  } else {
    std::size_t slash = path.rfind('/');
    // A relative folder counts from the product file, not the working directory: conf/app.ini with
    // files=dist gives conf/dist, and a bare app.ini gives ./dist.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    keys->filesFolder = folder + "/" + keys->files;
  }
  return true;
}

int PrintProductKeys(const std::string& path, std::FILE* out, std::FILE* err) {
  ProductKeys keys;
  std::string error;
  if (!ReadProductKeys(path, &keys, &error)) {
    std::fprintf(err, "spk: strings: %s\n", error.c_str());
    return 2;
  }
  std::fprintf(out, "id=%s\nfiles=%s\npackage.file=%s\n", keys.id.c_str(),
               keys.filesFolder.c_str(), keys.packageFile.c_str());
  return 0;
}
