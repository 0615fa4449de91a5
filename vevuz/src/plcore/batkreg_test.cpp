#include "vevuz/src/plcore/batkreg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::MemoryImage;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

template <int N>
void* Construct(void* o, int32_t, int32_t) {
  Log().push_back("make " + std::to_string(N));
  return o;
}
template <int N>
void* Destruct(void* o, int32_t, int32_t) {
  Log().push_back("free " + std::to_string(N));
  return o;
}
template <int N>
void* Copy(void* d, const void*, int32_t, int32_t) {
  Log().push_back("copy " + std::to_string(N));
  return d;
}
void* ConstructFails(void*, int32_t, int32_t) {
  Log().push_back("make fails");
  return nullptr;
}

// Registries are static records: teardown resets every registry that still holds
// entries, so they must outlive the test body.
class RegistryTest : public rwtest::RunningEngineTest {};

TEST_F(RegistryTest, OffsetsFollowTheBaseInMultiplesOfFour) {
  static ExtensionRegistry r;
  r = RwExtensionRegistryInit(100);
  EXPECT_EQ(RwExtensionEntryAdd(&r, 6, 0x7101, nullptr, nullptr, nullptr), -1);  // device open: refused
  EXPECT_EQ(rwtest::TakeError().code, RwErrPluginRefused);
}

class RegistrySetupTest : public rwtest::EngineTest {};

TEST_F(RegistrySetupTest, OffsetsSizesDuplicatesAndLimit) {
  static ExtensionRegistry r;
  r = RwExtensionRegistryInit(100);
  EXPECT_EQ(RwExtensionEntryAdd(&r, 6, 0x7101, nullptr, nullptr, nullptr), 100);
  EXPECT_EQ(RwExtensionEntryAdd(&r, 4, 0x7102, nullptr, nullptr, nullptr), 108);
  EXPECT_EQ(r.sizeUsed, 112);
  EXPECT_EQ(RwExtensionEntryAdd(&r, 32, 0x7101, nullptr, nullptr, nullptr), 100);  // taken: first offset
  EXPECT_EQ(r.sizeUsed, 112);
  EXPECT_EQ(RwExtensionOffsetFind(&r, 0x7102), 108);
  EXPECT_EQ(RwExtensionOffsetFind(&r, 0x7103), -1);
  // Data that can hold a pointer starts on an 8-byte boundary.
  static ExtensionRegistry p;
  p = RwExtensionRegistryInit(100);
  EXPECT_EQ(RwExtensionEntryAdd(&p, 16, 0x7104, nullptr, nullptr, nullptr), 104);
  EXPECT_EQ(p.sizeUsed, 120);

  static ExtensionRegistry limited;
  limited = RwExtensionRegistryInit(16380, 16384);
  EXPECT_EQ(RwExtensionEntryAdd(&limited, 8, 0x7105, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(RwExtensionEntryAdd(&limited, 4, 0x7106, nullptr, nullptr, nullptr), 16380);
  EXPECT_EQ(RwExtensionEntryAdd(&r, -1, 0x7107, nullptr, nullptr, nullptr), -1);

  ASSERT_TRUE(Run());
  EXPECT_EQ(rwtest::TakeError().code, 0);  // posts before the start were dropped
}

TEST_F(RegistrySetupTest, EngineRegistryDuplicateAndLimit) {
  int32_t first = RwEngineExtensionRegister(12, 0x7110, nullptr, nullptr);
  ASSERT_GE(first, 0);
  EXPECT_EQ(RwEngineExtensionRegister(40, 0x7110, nullptr, nullptr), first);
  EXPECT_EQ(RwEngineExtensionOffsetGet(0x7110), first);
  ExtensionRegistry* engine = RwEngineRegistryGet();
  int32_t room = RwEngineRecordLimit - engine->sizeUsed;
  EXPECT_EQ(RwEngineExtensionRegister(room + 4, 0x7111, nullptr, nullptr), -1);
  // Fill the record up to 16380 bytes (data of 8 bytes or more starts 8-aligned).
  int32_t fill = engine->sizeUsed % 8 == 0 ? room - 4 : room - 8;
  ASSERT_GE(RwEngineExtensionRegister(fill, 0x7112, nullptr, nullptr), 0);
  ASSERT_EQ(engine->sizeUsed, 16380);
  EXPECT_EQ(RwEngineExtensionRegister(8, 0x7113, nullptr, nullptr), -1);
  EXPECT_EQ(RwEngineExtensionRegister(4, 0x7114, nullptr, nullptr), 16380);
  EXPECT_EQ(engine->sizeUsed, 16384);
}

TEST_F(RegistrySetupTest, ConstructDestructCopyInRegistrationOrder) {
  static ExtensionRegistry r;
  r = RwExtensionRegistryInit(16);
  RwExtensionEntryAdd(&r, 4, 1, Construct<1>, Destruct<1>, Copy<1>);
  RwExtensionEntryAdd(&r, 4, 2, Construct<2>, Destruct<2>, Copy<2>);
  RwExtensionEntryAdd(&r, 4, 3, Construct<3>, Destruct<3>, Copy<3>);
  uint8_t a[32], b[32];
  Log().clear();
  EXPECT_EQ(RwExtensionObjectInit(&r, a), &r);
  EXPECT_EQ(RwExtensionObjectCopy(&r, b, a), &r);
  EXPECT_EQ(RwExtensionObjectDeinit(&r, a), &r);
  EXPECT_EQ(Log(), (std::vector<std::string>{"make 1", "make 2", "make 3", "copy 1", "copy 2", "copy 3", "free 3",
                                             "free 2", "free 1"}));

  static ExtensionRegistry failing;
  failing = RwExtensionRegistryInit(16);
  RwExtensionEntryAdd(&failing, 4, 1, Construct<1>, Destruct<1>, nullptr);
  RwExtensionEntryAdd(&failing, 4, 2, Construct<2>, Destruct<2>, nullptr);
  RwExtensionEntryAdd(&failing, 4, 3, ConstructFails, Destruct<3>, nullptr);
  Log().clear();
  EXPECT_EQ(RwExtensionObjectInit(&failing, a), nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"make 1", "make 2", "make fails", "free 2", "free 1"}));
}

TEST_F(RegistrySetupTest, RightsCallbackAnswers) {
  static ExtensionRegistry r;
  r = RwExtensionRegistryInit(16);
  RwExtensionEntryAdd(&r, 4, 1, nullptr, nullptr, nullptr);
  uint8_t o[32];
  EXPECT_EQ(RwExtensionRightsCall(&r, 1, o, 0), nullptr);  // no callback
  EXPECT_EQ(RwExtensionRightsSet(&r, 1, [](void*, int32_t, int32_t, uint32_t extra) { return int32_t(extra); }), 16);
  EXPECT_EQ(RwExtensionRightsCall(&r, 1, o, 1), &r);
  EXPECT_EQ(RwExtensionRightsCall(&r, 1, o, 0), nullptr);
  EXPECT_EQ(RwExtensionRightsCall(&r, 2, o, 1), nullptr);
  EXPECT_EQ(RwExtensionRightsSet(&r, 2, nullptr), -1);
}

// Extension chunks with three plugins: a word (7), a byte run whose size depends on
// the object (8), and one that never writes but counts its always callback (9).
struct Thing {
  uint8_t base[16];
  uint32_t word;
  uint32_t runLength;
  uint32_t alwaysCalls;
};

ExtensionRegistry thingRegistry;

Stream* WordRead(Stream* s, int32_t, void* o, int32_t off, int32_t) {
  return RwStreamWordsGet(s, static_cast<uint8_t*>(o) + off, 4);
}
Stream* WordWrite(Stream* s, int32_t, const void* o, int32_t off, int32_t) {
  return RwStreamWordsPut(s, static_cast<const uint8_t*>(o) + off, 4);
}
int32_t WordSize(const void*, int32_t, int32_t) { return 4; }

Stream* RunRead(Stream* s, int32_t length, void* o, int32_t, int32_t) {
  static_cast<Thing*>(o)->runLength = uint32_t(length);
  return RwStreamBytesSkip(s, uint32_t(length));
}
Stream* RunWrite(Stream* s, int32_t length, const void*, int32_t, int32_t) {
  std::vector<uint8_t> bytes(size_t(length), 0xAB);
  return RwStreamBytesPut(s, bytes.data(), uint32_t(length));
}
int32_t RunSize(const void* o, int32_t, int32_t) { return int32_t(static_cast<const Thing*>(o)->runLength); }

int32_t CountAlways(void* o, int32_t, int32_t) {
  ++static_cast<Thing*>(o)->alwaysCalls;
  return 1;
}
int32_t SizeNothing(const void*, int32_t, int32_t) { return 0; }

class ExtensionChunkTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override {
    thingRegistry = RwExtensionRegistryInit(offsetof(Thing, word));
    ASSERT_EQ(RwExtensionEntryAdd(&thingRegistry, 4, 7, nullptr, nullptr, nullptr), int32_t(offsetof(Thing, word)));
    RwExtensionEntryAdd(&thingRegistry, 4, 8, nullptr, nullptr, nullptr);
    RwExtensionEntryAdd(&thingRegistry, 4, 9, nullptr, nullptr, nullptr);
    RwExtensionStreamSet(&thingRegistry, 7, WordRead, WordWrite, WordSize);
    RwExtensionStreamSet(&thingRegistry, 8, RunRead, RunWrite, RunSize);
    RwExtensionStreamSet(&thingRegistry, 9, nullptr, nullptr, SizeNothing);
    RwExtensionAlwaysSet(&thingRegistry, 9, CountAlways);
  }
};

TEST_F(ExtensionChunkTest, RoundTripAndSize) {
  struct Case {
    uint32_t runLength, size;
  } cases[] = {{0, 16}, {5, 16 + 17}};
  for (const Case& c : cases) {
    Thing out{};
    out.word = 0x12345678;
    out.runLength = c.runLength;
    EXPECT_EQ(RwExtensionChunkSize(&thingRegistry, &out), int32_t(c.size));
    Stream* w = rwtest::WriteStream();
    ASSERT_EQ(RwExtensionChunkWrite(&thingRegistry, w, &out), &thingRegistry);
    MemoryImage image;
    Stream* r = rwtest::Finish(w, image);
    EXPECT_EQ(image.memory.length, 12 + c.size);
    uint32_t length;
    std::memcpy(&length, image.memory.start + 4, 4);
    EXPECT_EQ(length, c.size);
    Thing in{};
    ASSERT_EQ(RwExtensionChunkRead(&thingRegistry, r, &in), &thingRegistry);
    EXPECT_EQ(in.word, 0x12345678u);
    EXPECT_EQ(in.runLength, c.runLength);
    EXPECT_EQ(in.alwaysCalls, 1u);  // writes nothing, but its always callback runs
    RwStreamUnbind(r, nullptr);
  }
}

TEST_F(ExtensionChunkTest, ReadsSkipsAndRefusesInnerChunks) {
  using rwtest::PutHeader;
  using rwtest::PutWord;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    uint32_t word;
    int32_t error;
  };
  std::vector<Case> cases;
  {
    Case c{"unknown plugin skipped, the others read", {}, true, 0xCAFE, 0};
    PutHeader(c.bytes, 3, 12 + 6 + 12 + 4);
    PutHeader(c.bytes, 0x7777, 6);
    for (int i = 0; i < 6; ++i) c.bytes.push_back(0xEE);
    PutHeader(c.bytes, 7, 4);
    PutWord(c.bytes, 0xCAFE);
    cases.push_back(c);
  }
  {
    Case c{"plugin reads less than its chunk: the reader goes on at its end", {}, true, 0xBEEF, 0};
    PutHeader(c.bytes, 3, 12 + 8 + 12 + 4);
    PutHeader(c.bytes, 7, 8);
    PutWord(c.bytes, 0xBEEF);
    PutWord(c.bytes, 0xDEAD);
    PutHeader(c.bytes, 0x7777, 4);
    PutWord(c.bytes, 0);
    cases.push_back(c);
  }
  {
    Case c{"other chunks before the extension are skipped", {}, true, 5, 0};
    PutHeader(c.bytes, 2, 4);
    PutWord(c.bytes, 0);
    PutHeader(c.bytes, 3, 16);
    PutHeader(c.bytes, 7, 4);
    PutWord(c.bytes, 5);
    cases.push_back(c);
  }
  {
    Case c{"inner chunk longer than what remains", {}, false, 0, RwErrPastEnd};
    PutHeader(c.bytes, 3, 16);
    PutHeader(c.bytes, 0x7777, 40);
    PutWord(c.bytes, 0);
    for (int i = 0; i < 40; ++i) c.bytes.push_back(0);
    cases.push_back(c);
  }
  {
    Case c{"body too short for an inner header", {}, false, 0, RwErrPastEnd};
    PutHeader(c.bytes, 3, 8);
    PutWord(c.bytes, 0);
    PutWord(c.bytes, 0);
    cases.push_back(c);
  }
  {
    Case c{"plugin reads past its chunk", {}, false, 0, RwErrPastEnd};
    PutHeader(c.bytes, 3, 12 + 2 + 2);
    PutHeader(c.bytes, 7, 2);
    PutWord(c.bytes, 0);
    cases.push_back(c);
  }
  {
    Case c{"version outside the window", {}, false, 0, RwErrVersion};
    PutHeader(c.bytes, 3, 0, RwChunkStampMake(0x33003, 0));
    cases.push_back(c);
  }
  {
    Case c{"truncated", {}, false, 0, RwErrPastEnd};
    PutHeader(c.bytes, 3, 16);
    PutHeader(c.bytes, 7, 4);
    cases.push_back(c);
  }
  for (Case& c : cases) {
    Stream* s = rwtest::ReadBytes(c.bytes);
    Thing t{};
    EXPECT_EQ(RwExtensionChunkRead(&thingRegistry, s, &t) != nullptr, c.ok) << c.what;
    EXPECT_EQ(rwtest::TakeError().code, c.error) << c.what;
    if (c.ok) {
      EXPECT_EQ(t.word, c.word) << c.what;
      EXPECT_EQ(s->position, s->size) << c.what;
    }
    RwStreamUnbind(s, nullptr);
  }
}

TEST_F(ExtensionChunkTest, SkipPassesOverTheChunk) {
  std::vector<uint8_t> bytes;
  rwtest::PutHeader(bytes, 3, 16);
  rwtest::PutHeader(bytes, 7, 4);
  rwtest::PutWord(bytes, 1);
  rwtest::PutWord(bytes, 0x99);
  Stream* s = rwtest::ReadBytes(bytes);
  EXPECT_EQ(RwExtensionChunkSkip(&thingRegistry, s), &thingRegistry);
  EXPECT_EQ(s->position, 28u);
  RwStreamUnbind(s, nullptr);
}

}  // namespace
