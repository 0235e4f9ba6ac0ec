// The product file reader alone, for a build that needs the product's keys
// before spk itself is built: prints what spk strings --keys prints.
#include "tools/spk/productkeys.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: productkeys PRODUCT.ini\n", stderr);
    return 2;
  }
  return PrintProductKeys(argv[1], stdout, stderr);
}
