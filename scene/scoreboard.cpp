#include "scene/scoreboard.h"

#include <cstdio>

int Scoreboard::balls = 0;
int Scoreboard::strikes = 0;
int Scoreboard::outs = 0;

namespace {

void Row(int* row, int value, int limit) {
  static bool told = false;
  if (!told) std::fprintf(stderr, "Scoreboard: no stadium scoreboard is drawn yet (the count rows are only kept)\n");
  told = true;
  if (value >= 0 && value <= limit) *row = value;
}

}  // namespace

void Scoreboard::SetBalls(int value) { Row(&balls, value, 4); }
void Scoreboard::SetStrikes(int value) { Row(&strikes, value, 3); }
void Scoreboard::SetOuts(int value) { Row(&outs, value, 3); }
void Scoreboard::Reset() { balls = strikes = outs = 0; }
