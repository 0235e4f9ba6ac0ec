// The argument and environment vectors of a child process: the parent's
// environment with the changes of env (a value of nullopt removes the
// variable), and the program's name before its arguments. The vectors point
// into the strings the record keeps, so it lives as long as the spawn.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

struct ChildArgs {
  std::vector<std::string> envStrings;
  std::vector<std::string> argStrings;
  std::vector<char*> envp;
  std::vector<char*> argv;

  ChildArgs(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::optional<std::string>>& env) {
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      if (env.count(entry.substr(0, entry.find('='))) == 0) envStrings.push_back(entry);
    }
    for (const auto& [name, value] : env)
      if (value) envStrings.push_back(name + "=" + *value);
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
  }
  ChildArgs(const ChildArgs&) = delete;
  ChildArgs& operator=(const ChildArgs&) = delete;
};
