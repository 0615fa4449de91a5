#include "frontend/shell/fe_least_screens.h"

#include <cstdio>

namespace {

void TitleOf(const char* const* titles, int count, int index, char* out) {
  std::snprintf(out, FeBaseScreen::kTitleTextSize, "%s", index >= 0 && index < count ? titles[index] : "");
}

}  // namespace

void Player1SelTeamScreen::GetTitle(char* out) {
  static const char* const kTitles[] = {"SINGLE USER SEASON", "SEASON MGR MODE", "SINGLE USER PLAYOFF",
                                        "PLAYOFF MGR MODE"};
  TitleOf(kTitles, 4, kind, out);
}

void Player2SelTeamScreen::GetTitle(char* out) {
  static const char* const kTitles[] = {"MULTI USER SEASON", "MULTI USER PLAYOFF"};
  TitleOf(kTitles, 2, kind, out);
}
