/*
 * Copies stored defaults over the caller's settings or the one challenge state, and writes single
 * entrant bytes after checking their range.
 */
#include "frontend/season/settings_defaults.h"

#include <cstring>

#include "core/league_data.h"

namespace {
ChallengeState g_challenge;
constexpr int kDefaultedBytes = 95;
}  // namespace

void SettingsDefaultsSet(uint8_t* settings) {
  if (settings) std::memcpy(settings, kColdStartSettings, kDefaultedBytes);
}

void EntrantSelectionSet(uint8_t* settings, int kind, int i, int value) {
  if (!settings || i < 0 || i > 9) return;
  // The cast keeps the low 8 bits, so 256 is stored as 0.
  if (kind == 73) settings[73 + i] = static_cast<uint8_t>(value);
  else if (kind == 74) settings[83 + i] = static_cast<uint8_t>(value);
}

ChallengeState* ChallengeStateGet() { return &g_challenge; }

void BlcDefaultsSet() { g_challenge = kBlcDefaults; }
