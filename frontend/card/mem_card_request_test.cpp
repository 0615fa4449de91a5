// The request layer over the host card: the state word by card condition and by answer,
// stale completions, short transfers, and the title conversion.
#include "frontend/card/mem_card_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

class CardLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
  }
  // Polls until the card-information answer has come (two polls: start, finish).
  void Settle() {
    for (int i = 0; i < 4; ++i) MemCardRequest::Poll();
  }
  // Issues a request (retrying while refused) and polls until it is answered.
  MemCardState Run(int (*issue)()) {
    for (int i = 0; i < 4 && issue() == 0; ++i) MemCardRequest::Poll();
    MemCardRequest::Poll();
    return MemCardRequest::State();
  }
};

TEST_F(CardLayer, StateByCardCondition) {
  EXPECT_EQ(MemCardRequest::State(), MC_NO_INFO);
  EXPECT_EQ(MemCardRequest::Poll(), 0);  // starts the first query only
  EXPECT_EQ(MemCardRequest::State(), MC_NO_INFO);
  EXPECT_EQ(MemCardRequest::Poll(), 1);
  EXPECT_EQ(MemCardRequest::State(), MC_READY);
  // The same card again: nothing changes and the poll says so.
  EXPECT_EQ(MemCardRequest::Poll(), 0);
  EXPECT_EQ(MemCardRequest::Poll(), 0);
  EXPECT_EQ(MemCardRequest::State(), MC_READY);

  const struct {
    const char* what;
    bool in;
    plat::McCardDesc desc;
    MemCardState state;
  } cases[] = {
      {"pulled out", false, {}, MC_NO_CARD},
      {"unformatted", true, {plat::kMcKindConsole, false, -1}, MC_UNFORMATTED},
      {"pocket", true, {plat::kMcKindPocket, true, -1}, MC_WRONG_CARD},
      {"foreign", true, {plat::kMcKindForeign, true, -1}, MC_WRONG_CARD},
      {"formatted", true, {plat::kMcKindConsole, true, -1}, MC_READY},
  };
  for (const auto& c : cases) {
    if (c.in) plat::McHostInsert(0, 0, c.desc);
    else plat::McHostRemove(0, 0);
    Settle();
    EXPECT_EQ(MemCardRequest::State(), c.state) << c.what;
    if (c.state == MC_WRONG_CARD) {
      EXPECT_EQ(MemCardRequest::CardKind(), c.desc.kind);
    }
  }
}

TEST_F(CardLayer, ListingsByCard) {
  Settle();
  EXPECT_EQ(Run(MemCardRequest::DirExists), MC_DIR_MISSING);
  EXPECT_EQ(Run(MemCardRequest::ListFiles), MC_DIR_MISSING);
  EXPECT_EQ(Run(MemCardRequest::MakeDir), MC_DIR_MADE);
  EXPECT_EQ(Run(MemCardRequest::DirExists), MC_DIR_FOUND);
  EXPECT_EQ(Run(MemCardRequest::ListFiles), MC_DIR_LISTED);
  EXPECT_EQ(MemCardRequest::EntryCount(), 2);  // "." and ".."
  plat::McHostInsert(0, 0, plat::McCardDesc{plat::kMcKindConsole, false, -1});
  EXPECT_EQ(Run(MemCardRequest::DirExists), MC_UNFORMATTED);
  plat::McHostInsert(0, 0, plat::McCardDesc{plat::kMcKindPocket, true, -1});
  Settle();
  EXPECT_EQ(Run(MemCardRequest::ListFiles), MC_UNFORMATTED);
  plat::McHostRemove(0, 0);
  EXPECT_EQ(Run(MemCardRequest::ListFiles), MC_WRONG_CARD);  // pulled during a listing
}

TEST_F(CardLayer, ListingCountIsClampedToTheTable) {
  Settle();
  Run(MemCardRequest::MakeDir);
  // Twenty files: the library counts only what the table holds, 18.
  for (int i = 0; i < 20; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", i);
    std::filesystem::path p = plat::McHostSlotFolder(0, 0) + "/root/" + MemCardRequest::kSaveDir + "/" + name;
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_EQ(Run(MemCardRequest::ListFiles), MC_DIR_LISTED);
  EXPECT_EQ(MemCardRequest::EntryCount(), 18);
  EXPECT_EQ(MemCardRequest::Entry(18), nullptr);
}

TEST_F(CardLayer, TransfersAndStaleCompletions) {
  Settle();
  Run(MemCardRequest::MakeDir);
  static std::vector<uint8_t> data(1024, 7);
  EXPECT_EQ(Run([] { return MemCardRequest::OpenFile("F", 0x203); }), MC_OPENED);
  const int h = MemCardRequest::OpenHandle();
  // A stale open: the layer now waits for a close, so the open's completion is ignored.
  ASSERT_EQ(plat::McOpen(0, 0, "/BAKZQP-43156ZOR/G", 0x203), 0);
  MemCardRequest::StateSet(MC_READY);
  static int handle;
  handle = h;
  MemCardRequest::CloseFile(handle);  // refused: the open is pending
  EXPECT_EQ(MemCardRequest::Poll(), 0);
  EXPECT_EQ(MemCardRequest::State(), MC_READY);
  EXPECT_EQ(MemCardRequest::OpenHandle(), h);

  // 1,000 of 1,024 bytes: the card had no more room.
  plat::McHostCutAfter(1000, false);
  EXPECT_EQ(Run([] { return MemCardRequest::WriteFile(handle, data.data(), 1024); }), MC_FAILED);
  plat::McHostCutAfter(-1, false);
  EXPECT_EQ(Run([] { return MemCardRequest::WriteFile(handle, data.data(), 24); }), MC_WRITTEN);
  EXPECT_EQ(Run([] { return MemCardRequest::CloseFile(handle); }), MC_CLOSED);
  EXPECT_EQ(Run([] { return MemCardRequest::DeleteFile("F"); }), MC_DELETED);
  EXPECT_EQ(Run([] { return MemCardRequest::DeleteFile("F"); }), MC_FAILED);
}

TEST_F(CardLayer, FormatWithTheCardPulledOut) {
  Settle();
  ASSERT_EQ(MemCardRequest::Format(), 1);
  plat::McHostRemove(0, 0);
  EXPECT_EQ(MemCardRequest::Poll(), 1);
  EXPECT_EQ(MemCardRequest::State(), MC_FORMAT_NO_CARD);
}

TEST_F(CardLayer, LibraryRefusalsAtIssue) {
  Settle();
  // A request refused as busy is not issued; a bad name is not issued either.
  ASSERT_EQ(plat::McMkdir(0, 0, "/X"), 0);
  EXPECT_EQ(MemCardRequest::DirExists(), 0);
  EXPECT_EQ(MemCardRequest::State(), MC_READY);
  plat::McSync(nullptr, nullptr);
  EXPECT_EQ(MemCardRequest::OpenFile("A/B", 3), 0);
  // The host answers every failure through the completion, so failures at issue come from
  // a library that answers at once: -1 to -98 mean failed (7), issued.
  EXPECT_EQ(MemCardRequest::State(), MC_READY);
}

// A library that answers a request as it starts: -1 to -98 are failures, so the request
// counts as issued and the card as failed (7); other answers leave it not issued.
TEST_F(CardLayer, FailuresAnsweredAtIssue) {
  const struct {
    int answer;
    int issued;
    MemCardState state;
  } cases[] = {{-1, 1, MC_FAILED}, {-3, 1, MC_FAILED}, {-98, 1, MC_FAILED}, {-99, 0, MC_READY}, {-200, 0, MC_READY}};
  int (*const requests[])() = {MemCardRequest::DirExists, MemCardRequest::ListFiles, MemCardRequest::MakeDir,
                               MemCardRequest::DeleteDir,
                               [] { return MemCardRequest::OpenFile("BASEBALL", 1); },
                               [] { return MemCardRequest::DeleteFile("BASEBALL"); }};
  for (const auto& c : cases) {
    for (int (*request)() : requests) {
      SetUp();
      Settle();
      ASSERT_EQ(MemCardRequest::State(), MC_READY);
      plat::McHostStartAnswer(c.answer);
      EXPECT_EQ(request(), c.issued) << "answer " << c.answer;
      EXPECT_EQ(MemCardRequest::State(), c.state) << "answer " << c.answer;
      plat::McHostStartAnswer(0);
    }
  }
}

TEST(CardTitle, FullWidthCodes) {
  const struct {
    uint8_t c;
    uint16_t code;
  } cases[] = {{'0', 0x824F}, {'9', 0x8258}, {'A', 0x8260}, {'Z', 0x8279}, {'a', 0x8281},
               {'z', 0x829A}, {' ', 0x8140}, {'~', 0x8150}, {'/', 0x815E}, {0x7F, 0}};
  for (const auto& c : cases) EXPECT_EQ(MemCardRequest::CharToCard(c.c), c.code) << int(c.c);
  uint8_t title[68];
  std::memset(title, 0xEE, sizeof title);
  MemCardRequest::TitleToCard("ZOR 2004", title);
  const uint8_t expected[18] = {0x82, 0x79, 0x82, 0x6E, 0x82, 0x71, 0x81, 0x40, 0x82,
                                0x51, 0x82, 0x4F, 0x82, 0x4F, 0x82, 0x53, 0, 0};
  EXPECT_EQ(std::memcmp(title, expected, sizeof expected), 0);
}

}  // namespace
