// mkiso OUT.ISO FOLDER [VOLUME]: writes the folder's tree as an ISO 9660 image.
#include <cstdio>
#include <string>

#include "tools/iso_writer.h"
#include "tools/tool_args.h"

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkiso", "usage: mkiso OUT.ISO FOLDER [VOLUME]\n")) return 2;
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: mkiso OUT.ISO FOLDER [VOLUME]\n");
    return 2;
  }
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  if (!tools::IsoAddFolder(root, argv[2], &error) ||
      !tools::IsoWrite(root, argv[1], argc == 4 ? argv[3] : "KORVO", &error)) {
    // The image is written whole or not at all: a failure leaves what was at OUT.ISO.
    std::fprintf(stderr, "mkiso: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
