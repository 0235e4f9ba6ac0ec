// The main of a test program that links the environment: the environment
// starts, as a program's host entry starts it, before the tests run.
#include <gtest/gtest.h>

#include "win16/run.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Win16Startup();
  return RUN_ALL_TESTS();
}
