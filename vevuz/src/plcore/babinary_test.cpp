/*
 * Tests the chunk format from both sides. Round trips write to a memory stream, turn it into an
 * image and a read stream with Finish, and compare what comes back. The other cases build their
 * bytes by hand with PutHeader and PutWord, which allows stamps, lengths and bodies that the
 * writers would not produce. Several tests place a further chunk behind the one being read and
 * then look for it, which shows that the reader stopped exactly at the end of its body.
 */
#include "vevuz/src/plcore/babinary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vevuz/src/plcore/babinmtx.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::ExpectVec;
using rwtest::MemoryImage;
using rwtest::PutHeader;
using rwtest::PutWord;
using rwtest::Rows;
using rwtest::TakeError;

TEST(ChunkStampTest, MakeAndDecode) {
  struct Case {
    uint32_t version, build, stamp;
  } makes[] = {{0x33002, 0xFFFF, 0x0C02FFFF}, {0x31000, 0, 0x04000000}, {0x34000, 3, 0x10000003}};
  // Each row is checked in both directions. 0x34000 lies outside the accepted window but still
  // packs and unpacks, because the stamp functions do not judge versions.
  for (const Case& c : makes) {
    EXPECT_EQ(RwChunkStampMake(c.version, c.build), c.stamp) << std::hex << c.version;
    EXPECT_EQ(RwChunkStampVersion(c.stamp), c.version) << std::hex << c.stamp;
    EXPECT_EQ(RwChunkStampBuild(c.stamp), c.build);
  }
  struct Decode {
    uint32_t stamp, version;
    bool accepted;
  } decodes[] = {{0x310, 0x31000, true},
                 {0x30F, 0x30F00, false},
                 {0x0C02FFFF, 0x33002, true},
                 {RwChunkStampMake(0x33003, 0), 0x33003, false},
                 {0x332, 0x33200, false}};
  // The rows sit at the edges of the window: 0x310 decodes to the oldest accepted version and
  // 0x30F falls just below it, while 0x33003 is one above the newest. Old-style 0x332 becomes
  // 0x33200, which is also too new.
  for (const Decode& d : decodes) {
    EXPECT_EQ(RwChunkStampVersion(d.stamp), d.version) << std::hex << d.stamp;
    EXPECT_EQ(RwChunkVersionAccepted(d.version), d.accepted) << std::hex << d.stamp;
  }
  // An old-style stamp has no build, so 0 is reported.
  EXPECT_EQ(RwChunkStampBuild(0x310), 0u);
}

TEST(ChunkStampTest, ContainerTypes) {
  // Runs well past the largest identifier in RwChunkType, so unknown types are checked as well.
  for (uint32_t t = 0; t < 0x200; ++t) {
    ChunkInfo info{t, 0, 0, 0, false};
    bool expected = (t >= 5 && t <= 11) || (t >= 14 && t <= 16) || t == 18 || t == 20 || t == 26;
    EXPECT_EQ(RwChunkIsContainer(&info), expected) << t;
  }
}

class ChunkTest : public rwtest::RunningEngineTest {};

TEST_F(ChunkTest, HeadersCarryTheLibraryStamp) {
  Stream* w = rwtest::WriteStream();
  RwStreamChunkHeadPut(w, RwChunkClump, 40, RwLibraryVersion, RwLibraryBuild);
  MemoryImage image;
  Stream* r = rwtest::Finish(w, image);
  // Each word is stored low byte first, so the stamp 0x0C02FFFF ends the header as FF FF 02 0C.
  const uint8_t expected[12] = {0x10, 0, 0, 0, 40, 0, 0, 0, 0xFF, 0xFF, 0x02, 0x0C};
  ASSERT_EQ(image.memory.length, 12u);
  EXPECT_EQ(std::memcmp(image.memory.start, expected, 12), 0);
  ChunkInfo info{};
  ASSERT_EQ(RwStreamChunkInfoGet(r, &info), r);
  EXPECT_EQ(info.type, 0x10u);
  EXPECT_EQ(info.length, 40u);
  EXPECT_EQ(info.version, 0x33002u);
  EXPECT_EQ(info.build, 0xFFFFu);
  EXPECT_TRUE(info.isContainer);
  // The image holds only the 12 bytes already read.
  EXPECT_EQ(RwStreamChunkInfoGet(r, &info), nullptr);  // nothing more
  RwStreamUnbind(r, nullptr);
}

TEST_F(ChunkTest, SeekSkipsOtherChunksAndChecksTheVersion) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool found;
    uint32_t length;
    int32_t error;
  };
  std::vector<Case> cases;
  {
    // The seek must step over the string's 4-byte body and report the length of the struct chunk,
    // 8.
    Case c{"string chunk skipped", {}, true, 8, 0};
    PutHeader(c.bytes, 2, 4);
    PutWord(c.bytes, 0x61);
    PutHeader(c.bytes, 1, 8);
    PutWord(c.bytes, 1);
    PutWord(c.bytes, 2);
    cases.push_back(c);
  }
  {
    Case c{"old-style stamp accepted", {}, true, 0, 0};
    PutHeader(c.bytes, 1, 0, 0x310);
    cases.push_back(c);
  }
  {
    Case c{"too old", {}, false, 0, RwErrVersion};
    PutHeader(c.bytes, 1, 0, 0x30F);
    cases.push_back(c);
  }
  {
    Case c{"too new", {}, false, 0, RwErrVersion};
    PutHeader(c.bytes, 1, 0, RwChunkStampMake(0x33003, 0xFFFF));
    cases.push_back(c);
  }
  {
    // The string chunk has the stamp that is refused in the "too old" case, but here it is only
    // passed over.
    Case c{"other chunk's version is not checked", {}, true, 0, 0};
    PutHeader(c.bytes, 2, 0, 0x30F);
    PutHeader(c.bytes, 1, 0);
    cases.push_back(c);
  }
  {
    // The huge length must make the skip fail. If it were wrapped or ignored, the valid struct
    // header behind it could be found.
    Case c{"skip past the end", {}, false, 0, RwErrPastEnd};
    PutHeader(c.bytes, 2, 0xFFFFFFF0u);
    PutHeader(c.bytes, 1, 0);
    cases.push_back(c);
  }
  {
    // Only 4 of the 12 header bytes are there.
    Case c{"short header", {}, false, 0, RwErrPastEnd};
    PutWord(c.bytes, 1);
    cases.push_back(c);
  }
  for (Case& c : cases) {
    Stream* s = rwtest::ReadBytes(c.bytes);
    // Starts at 99 so that a found length of 0 shows it was really written.
    uint32_t length = 99, version = 0;
    EXPECT_EQ(RwStreamChunkSeek(s, RwChunkStruct, &length, &version), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(length, c.length) << c.what;
    }
    // Successful cases expect 0, so skipping a chunk must not post an error.
    EXPECT_EQ(TakeError().code, c.error) << c.what;
    RwStreamUnbind(s, nullptr);
  }
}

TEST_F(ChunkTest, StringChunksRoundTripAndStayBounded) {
  struct Case {
    const char* text;
    uint32_t body;
  } cases[] = {{"", 4}, {nullptr, 4}, {"bat", 4}, {"ball", 8}, {"stadium_shell_day", 20}};
  // Covers both sides of the rounding: "bat" plus its zero fills 4 bytes exactly, while "ball"
  // needs a fifth and so takes 8. A null text is written like an empty one and reads back as such.
  for (const Case& c : cases) {
    Stream* w = rwtest::WriteStream();
    ASSERT_NE(RwStringChunkWrite(c.text, w), nullptr);
    MemoryImage image;
    Stream* r = rwtest::Finish(w, image);
    EXPECT_EQ(image.memory.length, 12 + c.body);
    EXPECT_EQ(RwStringChunkSize(c.text), c.body);
    char buffer[32];
    ASSERT_EQ(RwStringChunkRead(buffer, sizeof(buffer), r), buffer);
    EXPECT_STREQ(buffer, c.text ? c.text : "");
    RwStreamUnbind(r, nullptr);
  }
  // A body longer than the caller's buffer keeps what fits, terminated; the reader
  // still ends at the chunk's end.
  std::vector<uint8_t> bytes;
  PutHeader(bytes, 2, 12);
  for (char ch : std::string("ABCDEFGHIJKL")) bytes.push_back(uint8_t(ch));  // no zero at all
  PutHeader(bytes, 1, 0);
  Stream* s = rwtest::ReadBytes(bytes);
  char small[5];
  ASSERT_EQ(RwStringChunkRead(small, sizeof(small), s), small);
  EXPECT_STREQ(small, "ABCD");
  // Only 4 of the 12 characters were kept, so finding the struct chunk proves that the other 8
  // were consumed too.
  EXPECT_TRUE(RwStreamChunkSeek(s, RwChunkStruct, nullptr, nullptr));
  RwStreamUnbind(s, nullptr);
  // Without a buffer a new terminated block holds the whole text.
  s = rwtest::ReadBytes(bytes);
  // The terminator here comes from the reader, since the body has none. The block belongs to the
  // caller and goes back through the memory table.
  char* text = RwStringChunkRead(nullptr, 0, s);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ABCDEFGHIJKL");
  RwMemoryFunctionsGet()->free(text);
  RwStreamUnbind(s, nullptr);
}

TEST_F(ChunkTest, StringReaderWalksToTheFirstStringAndReadsWideText) {
  std::vector<uint8_t> bytes;
  PutHeader(bytes, 1, 4);
  PutWord(bytes, 0);
  // Eight bytes make four pairs: three letters and a zero pair.
  PutHeader(bytes, 0x13, 8);
  for (char ch : std::string("Hi!")) {
    bytes.push_back(uint8_t(ch));
    bytes.push_back(0x01);  // high bytes are dropped
  }
  bytes.push_back(0);
  bytes.push_back(0);
  Stream* s = rwtest::ReadBytes(bytes);
  char buffer[16];
  ASSERT_EQ(RwStringChunkRead(buffer, sizeof(buffer), s), buffer);
  EXPECT_STREQ(buffer, "Hi!");
  RwStreamUnbind(s, nullptr);

  std::vector<uint8_t> lying;
  PutHeader(lying, 2, 0x7FFFFFFF);
  PutWord(lying, 0x41);
  s = rwtest::ReadBytes(lying);
  // Without a buffer the claimed length is compared with the bytes left, so the call fails before
  // a block of that size is requested.
  EXPECT_EQ(RwStringChunkRead(nullptr, 0, s), nullptr);
  EXPECT_EQ(TakeError().code, RwErrPastEnd);
  RwStreamUnbind(s, nullptr);
  s = rwtest::ReadBytes(lying);
  // With a buffer there is no such check; the first piece asks for 64 bytes, gets 4 and fails as a
  // short read.
  EXPECT_EQ(RwStringChunkRead(buffer, sizeof(buffer), s), nullptr);
  RwStreamUnbind(s, nullptr);
}

TEST_F(ChunkTest, MatrixChunkRoundTrip) {
  struct Case {
    Matrix m;
    uint32_t flagsRead;
  } cases[] = {
      {Rows({2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {1, 2, 3}, 0), 0},
      {Rows({1, 0, 0}, {0.1f, 1, 0}, {0, 0, 1}, {5, 6, 7}, 0x20003), 3},  // renormalised on both ends
  };
  for (const Case& c : cases) {
    Stream* w = rwtest::WriteStream();
    ASSERT_EQ(RwMatrixChunkWrite(&c.m, w), &c.m);
    MemoryImage image;
    Stream* r = rwtest::Finish(w, image);
    // The 64 bytes of the matrix chunk are a struct header of 12 and a body of 52; its own header
    // adds 12 more.
    EXPECT_EQ(image.memory.length, RwMatrixChunkSize() + 12);
    uint32_t length = 0;
    // Stops behind the matrix header, where RwMatrixChunkRead expects to start looking for the
    // struct chunk.
    ASSERT_TRUE(RwStreamChunkSeek(r, RwChunkMatrix, &length, nullptr));
    EXPECT_EQ(length, 64u);
    Matrix* m = RwMatrixChunkRead(r, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags, c.flagsRead);
    ExpectVec(m->pos, c.m.pos);
    if (c.flagsRead == 3) {
      // The up row was written as (0.1, 1, 0); renormalising removes the part along right.
      ExpectVec(m->up, {0, 1, 0});
    } else {
      ExpectVec(m->right, {2, 0, 0});
      ExpectVec(m->at, {0, 0, 4});
    }
    RwMatrixFree(m);
    RwStreamUnbind(r, nullptr);
  }
}

TEST_F(ChunkTest, MatrixChunkBodies) {
  // Builds a struct chunk with as many of the 12 floats as length covers, and the flags word from
  // 52 bytes on. The extra bytes must make up the rest of length: 60 needs 8.
  auto body = [](uint32_t length, uint32_t flags, uint32_t extra) {
    std::vector<uint8_t> b;
    PutHeader(b, 1, length);
    const float values[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 8, 9, 10};
    for (uint32_t i = 0; i < 12 && 4 * i < length; ++i) rwtest::PutFloat(b, values[i]);
    if (length >= 52) PutWord(b, flags);
    for (uint32_t i = 0; i < extra; ++i) b.push_back(0xEE);
    PutHeader(b, 2, 4);  // what follows must still be found
    PutWord(b, 0x7A);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    uint32_t flags;
  } cases[] = {
      {"flags 3", body(52, 3, 0), true, 3},
      {"identity bit never read back", body(52, 0x20003, 0), true, 3},
      {"longer body: excess skipped", body(60, 0, 8), true, 0},
      {"shorter body reads what is there", body(48, 0, 0), true, 0},
  };
  for (auto& c : cases) {
    Stream* s = rwtest::ReadBytes(c.bytes);
    Matrix m;
    EXPECT_EQ(RwMatrixChunkRead(s, &m) == &m, c.ok) << c.what;
    // The 48-byte body stops before the flags, so the expected 0 comes from the record being
    // cleared.
    EXPECT_EQ(m.flags, c.flags) << c.what;
    ExpectVec(m.pos, {8, 9, 10});
    char text[8];
    // Succeeds only if the matrix reader left the stream at the string chunk's header.
    EXPECT_EQ(RwStringChunkRead(text, sizeof(text), s), text) << c.what;
    EXPECT_STREQ(text, "z") << c.what;
    RwStreamUnbind(s, nullptr);
  }
  std::vector<uint8_t> truncated;
  // The header promises 52 bytes, but only 4 follow.
  PutHeader(truncated, 1, 52);
  PutWord(truncated, 0);
  Stream* s = rwtest::ReadBytes(truncated);
  Matrix m;
  EXPECT_EQ(RwMatrixChunkRead(s, &m), nullptr);
  RwStreamUnbind(s, nullptr);
}

TEST_F(ChunkTest, WordsAndBlocks) {
  Stream* w = rwtest::WriteStream();
  std::vector<uint32_t> words(100);
  for (uint32_t i = 0; i < 100; ++i) words[i] = i * 0x01010101u;
  ASSERT_EQ(RwStreamWordsPut(w, words.data(), 400), w);  // more than one 256-byte piece
  ASSERT_EQ(RwStreamBlockPut(w, "xyz", 3), w);
  MemoryImage image;
  Stream* r = rwtest::Finish(w, image);
  // Byte 4 begins word 1, whose four bytes are all 1.
  EXPECT_EQ(image.memory.start[4], 1);
  std::vector<uint32_t> back(100);
  ASSERT_EQ(RwStreamWordsGet(r, back.data(), 400), r);
  EXPECT_EQ(back, words);
  char tail[4] = {};
  ASSERT_EQ(RwStreamBlockGet(r, tail, 3), r);
  EXPECT_STREQ(tail, "xyz");
  // At the end of the stream a non-zero request yields null, for blocks and for words alike.
  EXPECT_EQ(RwStreamBlockGet(r, tail, 3), nullptr);
  EXPECT_EQ(RwStreamWordsGet(r, back.data(), 4), nullptr);
  RwStreamUnbind(r, nullptr);
}

}  // namespace
