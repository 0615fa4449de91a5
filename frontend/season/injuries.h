// Injury kinds of the season's events: the days each kind keeps a player out.
#pragma once

constexpr int kInjuryKinds = 32;
// Days out of injury kind 0-31 (0 outside).
int InjuryDaysOfKind(int kind);
// The name of injury kind 0-31 ("" outside).
const char* InjuryNameOfKind(int kind);
