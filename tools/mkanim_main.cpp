// mkanim ROOT: writes the sample animation set below ROOT: data/models/ZorCore.xbn,
// ZorPbs.xbn, ZorPp.xbn, the front end's fe_core.abn and path0.blp to path2.blp.
#include <cstdio>
#include <string>

#include "tools/anim_writer.h"
#include "tools/tool_args.h"

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkanim", "usage: mkanim ROOT\n")) return 2;
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkanim ROOT\n");
    return 2;
  }
  std::string error;
  if (!animset::WriteSampleSet(argv[1], &error)) {
    std::fprintf(stderr, "mkanim: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkanim: animation databases and AI lines into %s/data/models\n", argv[1]);
  return 0;
}
