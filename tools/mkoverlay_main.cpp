// mkoverlay STAGE: writes the overlay's art below STAGE (the data archive's tree): the
// loading pictures in "Frontend/Art/Loading/" (day and night for every stadium, and the
// legal, front-end and low-memory pictures).
#include <cstdio>
#include <string>

#include "tools/overlay_art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkoverlay STAGE\n");
    return 2;
  }
  std::string error;
  if (!overlayart::LoadingPicturesWrite(argv[1], &error)) {
    std::fprintf(stderr, "mkoverlay: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkoverlay: overlay art under %s/Frontend/Art\n", argv[1]);
  return 0;
}
