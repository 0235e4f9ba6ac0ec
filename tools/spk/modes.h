// The modes of spk. Each takes the arguments that follow the mode's name
// (argv[0] is the mode) and returns the exit status.
#pragma once

int RunCreate(int argc, char** argv);
int RunList(int argc, char** argv);
int RunTest(int argc, char** argv);
int RunExtract(int argc, char** argv);
int RunAttach(int argc, char** argv);
int RunStrings(int argc, char** argv);
