#include "frontend/shell/mem_card_check.h"

#include <cstdio>

int MemCardCheck(int mode, char* pictureName) {
  (void)mode;
  static int said = 0;
  if (!said) {
    said = 1;
    std::printf("MemCardCheck() - the memory card is not checked yet: it is taken as acceptable\n");
  }
  if (pictureName != nullptr) pictureName[0] = '\0';
  return 0;
}

void MemCardRequestStart() {}
