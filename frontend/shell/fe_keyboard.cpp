#include "frontend/shell/fe_keyboard.h"

#include <cstdio>

FeKeyboard* g_feKeyboard = nullptr;

FeKeyboard::FeKeyboard() {
  std::printf("FeKeyboard - the on-screen keyboard is not built yet: it shows nothing\n");
}
