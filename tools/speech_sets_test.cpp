// The speech projects speak the recorded names a created player can be given, each under
// the speech id the create-player rules give him.
#include "tools/speech_sets.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/roster/created_player.h"
#include "tools/league_writer.h"

namespace {

// The line of a description that starts with `head`, or "".
std::string LineOf(const std::string& text, const std::string& head) {
  const size_t at = text.find("\n" + head);
  return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(SpeechSets, TheRecordedNamesAreSpokenUnderTheirIds) {
  league::Build();
  const std::string pxp = tools::SpeechSetDescription("PXP"), pa = tools::SpeechSetDescription("PA");
  ASSERT_EQ(CreatedSpokenNameCount(), 38);
  // The first and last entries, and the one the create-player tests type.
  for (const auto& [first, last] : {std::pair{"Sam", "Adler"}, std::pair{"Jack", "Wells"}}) {
    const int id = CreatedNameSpeechLookup(first, last);
    ASSERT_NE(id, kNoSpeechId) << last;
    const std::string key = std::to_string(id), spoken = std::string("\"") + first + " " + last + "\"";
    EXPECT_NE(LineOf(pxp, "sample cn" + key + " ").find(spoken), std::string::npos) << last;
    for (const char* sel : {"batter", "pitcher", "fielder"})
      EXPECT_NE(pxp.find(std::string("leaf ") + sel + " " + key + " = cn" + key + "\n"), std::string::npos) << sel;
    EXPECT_NE(LineOf(pa, "sample pa_cn" + key + " ").find(spoken), std::string::npos) << last;
    EXPECT_NE(pa.find("leaf pa_name " + key + " = pa_cn" + key + "\n"), std::string::npos) << last;
  }
  int id = 0;
  EXPECT_EQ(CreatedSpokenName(38, &id), nullptr);
  EXPECT_EQ(CreatedSpokenName(-1, &id), nullptr);
}

}  // namespace
