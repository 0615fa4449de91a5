/*
 * Calls each setter on memory of known content and compares the result, so both a missing write
 * and one that reaches too far show up.
 */
#include "frontend/season/settings_defaults.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"

namespace {

TEST(SettingsDefaults, ColdStartValues) {
  uint8_t settings[104];
  // 0xAB is none of the expected defaults, so a byte that was never written can't pass by chance.
  std::memset(settings, 0xAB, sizeof settings);
  SettingsDefaultsSet(settings);
  struct Case {
    int byte, value;
  } cases[] = {{1, 5}, {2, 255}, {3, 255}, {5, 9}, {21, 2}, {30, 100}, {40, 0}, {41, 2},
               {46, 255}, {47, 255}, {48, 255}, {49, 0}, {56, 1}, {67, 10}, {73, 0}, {92, 0}, {94, 2}};
  for (const Case& c : cases) EXPECT_EQ(settings[c.byte], c.value) << c.byte;
  for (int byte = 95; byte < 104; ++byte) EXPECT_EQ(settings[byte], 0xAB) << byte;
}

TEST(SettingsDefaults, EntrantSelection) {
  uint8_t settings[104] = {};
  struct Case {
    int kind, i, value, byte;
  } cases[] = {{73, 0, 2, 73}, {73, 9, 1, 82}, {74, 0, 1, 83}, {74, 9, 1, 92},
               {73, 10, 7, -1}, {74, -1, 7, -1}, {75, 0, 7, -1}};
  for (const Case& c : cases) {
    // Earlier cases leave their writes in settings, hence a fresh copy before each call. A case
    // with byte -1 matches no b, so all 104 bytes must be unchanged.
    uint8_t before[104];
    std::memcpy(before, settings, sizeof before);
    EntrantSelectionSet(settings, c.kind, c.i, c.value);
    for (int b = 0; b < 104; ++b)
      EXPECT_EQ(settings[b], b == c.byte ? c.value : before[b]) << c.kind << "/" << c.i << " byte " << b;
  }
}

TEST(SettingsDefaults, ChallengeState) {
  // Spoils every field first, so defaults already in place can't hide a missing write.
  std::memset(ChallengeStateGet(), 0x7F, sizeof(ChallengeState));
  BlcDefaultsSet();
  const ChallengeState* s = ChallengeStateGet();
  const int32_t sides[8] = {0, 1, 2, 1, 0, 2, 0, 1}, values[5] = {9, 3, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s->order[i], i);
    EXPECT_EQ(s->sides[i], sides[i]);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->values[i], values[i]);
}

}  // namespace
