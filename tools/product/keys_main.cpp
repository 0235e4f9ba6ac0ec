// The product file reader alone, for a build that needs the product's keys
// before spk itself is built: prints what spk strings --keys prints, with
// the same messages. It is compiled from this folder's sources and
// win16/dos/dosnames.cpp alone (sources.cmake), with nothing but the C++
// library.
#include "tools/product/product.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: productkeys PRODUCT.ini\n", stderr);
    return 2;
  }
  // Warnings are the build's to give, once, when spk strings reads the file.
  ProductReporter reporter;
  reporter.warnings = false;
  return PrintProductKeys(argv[1], stdout, reporter);
}
