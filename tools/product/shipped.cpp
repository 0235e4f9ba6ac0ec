#include "tools/product/shipped.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "package/outputs.h"
#include "tools/product/names.h"

std::string CutTo83(const std::string& name) {
  std::size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  std::string cut = base.substr(0, 8) + (ext.empty() ? "" : "." + ext.substr(0, 3));
  if (cut == name || !DosFileNameProblem(cut, true).empty()) return "";
  return cut;
}

std::string EntryNameProblem(const std::string& dosName) {
  std::string problem = DosFileNameProblem(dosName, true);
  if (problem.empty() && dosName == PACKAGE_PART_NAME)
    problem = "extraction writes its unfinished files under this name";
  if (problem.empty()) return "";
  std::string cut = CutTo83(dosName);
  return "'" + Printable(dosName) + "' cannot name an entry: " + problem +
         (cut.empty() ? "" : "; cut to 8.3 it would become " + cut) + " (nothing is renamed)";
}

bool ListShippedFiles(const std::string& folder, std::vector<ShippedFile>* files,
                      std::vector<ShippedProblem>* problems, ShippedSkip skip,
                      const void* context) {
  files->clear();
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) {
    problems->push_back({"", std::string("cannot read the folder: ") + std::strerror(errno)});
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && (skip == nullptr || !skip(n, context))) names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  std::size_t before = problems->size();
  std::map<std::string, std::string> taken;  // entry name, host name
  for (const std::string& n : names) {
    ShippedFile f = {n, folder + "/" + n, DosNameOfBase(n)};
    struct stat st;
    std::string what;
    if (stat(f.path.c_str(), &st) != 0)
      what = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
      what = "a subfolder; a package is one flat folder of files, so move its files out or "
             "leave it elsewhere";
    else if (n[0] == '.')
      what = "a dot-file; a DOS name cannot start with a dot, so remove it or keep it "
             "elsewhere";
    else if (!(what = EntryNameProblem(f.dosName)).empty())
      ;
    else if (!S_ISREG(st.st_mode))
      what = "not a regular file";
    auto twin = taken.find(f.dosName);
    if (what.empty() && twin != taken.end())
      what = "entry " + f.dosName + " is already taken by " + Printable(twin->second);
    if (!what.empty()) {
      problems->push_back({n, what});
      continue;
    }
    taken[f.dosName] = n;
    files->push_back(f);
  }
  return problems->size() == before;
}
