// The text notes a dumped picture gets: the set drawn into the page on display, which is not
// the newest set while the next frame is built before the last one's flip.
#include "platform/text_notes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Written(uint32_t page) {
  const std::string path = testing::TempDir() + "text_notes_test.txt";
  EXPECT_TRUE(plat::TextNotesWrite(path, page));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

void Frame(const std::string& line, uint32_t page) {
  plat::TextNotesBegin();
  plat::TextNoteAdd(line);
  plat::TextNotesEnd(page);
}

TEST(TextNotes, APictureGetsTheSetDrawnIntoThePageItShows) {
  Frame("0 10 10 50 20 240 240 240 255 0 first", 70);
  Frame("0 14 10 54 20 240 240 240 255 0 second", 140);
  EXPECT_EQ(Written(70), "0 10 10 50 20 240 240 240 255 0 first\n") << "the frame before the newest, still on display";
  EXPECT_EQ(Written(140), "0 14 10 54 20 240 240 240 255 0 second\n");
  Frame("0 18 10 58 20 240 240 240 255 0 third", 70);
  EXPECT_EQ(Written(70), "0 18 10 58 20 240 240 240 255 0 third\n") << "the newest set of a page";
  EXPECT_EQ(Written(plat::kTextNotesNoPage), "0 18 10 58 20 240 240 240 255 0 third\n");
  EXPECT_EQ(Written(210), "0 18 10 58 20 240 240 240 255 0 third\n") << "a page no set names: the newest";
  EXPECT_TRUE(plat::TextNotesHold("third"));
  EXPECT_FALSE(plat::TextNotesHold("second")) << "a pad script waits on the newest set";
  // Sets of no known page forget the pages' sets: a picture then gets the newest.
  Frame("0 22 10 62 20 240 240 240 255 0 fourth", plat::kTextNotesNoPage);
  EXPECT_EQ(Written(140), "0 22 10 62 20 240 240 240 255 0 fourth\n");
}

}  // namespace
