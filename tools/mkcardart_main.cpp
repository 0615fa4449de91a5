// mkcardart STAGE: writes the memory card's art below STAGE (the data archive's tree): the
// start-up card warnings in "Frontend/Art/Loading/" and the card icon file
// "Frontend/Art/SaveIcon/slime1.ico".
#include <cstdio>
#include <string>

#include "tools/card_art.h"
#include "tools/tool_args.h"

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkcardart", "usage: mkcardart STAGE\n")) return 2;
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkcardart STAGE\n");
    return 2;
  }
  std::string error;
  if (!cardart::CardArtWrite(argv[1], &error)) {
    std::fprintf(stderr, "mkcardart: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkcardart: card warnings and icon under %s/Frontend/Art\n", argv[1]);
  return 0;
}
