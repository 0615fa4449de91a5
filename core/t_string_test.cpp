/*
 * Exercises the string through its public methods: field lookup with its clamping and fallbacks,
 * the error text, the lifetime of pooled results, copying and releasing, and comparison. Two tests
 * run tables of cases, and the pool, being shared, carries its position from one lookup to the
 * next.
 */
#include "core/t_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kMoods =
    "| POSITIVE | NEGATIVE | DISAPPOINTMENT | ANTICIPATION | HR_POSITIVE | HR_NEGATIVE | HR_DISAPPOINTMENT | "
    "GAME_INTRO";

TEST(TString, FieldsOfAChoiceList) {
    t_string s;
    s.Set(kMoods);
    // Eight separators, one of them leading, give field indices 0 to 7.
    EXPECT_EQ(s.SeparatorCount(), 8);
    struct Case {
        const char* text;
        int index;
        const char* field;
    } cases[] = {
        {kMoods, 0, " POSITIVE "},  // the spaces belong to the field
        {kMoods, 1, " NEGATIVE "},
        {kMoods, 7, " GAME_INTRO"},
        {kMoods, 9, " GAME_INTRO"},  // clamped to the last field
        {kMoods, -1, kMoods},        // negative: the whole text
        {"no separator", 0, "no separator"},
        {"|everything after", 0, "everything after"},
        {"lead|a||b", 1, ""},  // an empty field
        {"lead|a||b", 2, "b"},
        {"x|", 0, ""},
        {"|", 0, "|"},  // shorter than 2 characters
    };
    for (const Case& c : cases) {
        t_string t;
        t.Set(c.text);
        // Compared while t is alive, since the fallback cases return t's own buffer; the streamed
        // text names the failing case.
        EXPECT_STREQ(t.SubString(c.index), c.field) << c.text << " [" << c.index << "]";
    }
}

TEST(TString, OverlongFieldGivesTheErrorText) {
    std::string text = "|" + std::string(600, 'a') + "|b";
    t_string t;
    t.Set(text.c_str());
    // The separators sit at 0 and 601, so the field spans 1 to 600; 600 is not below kFieldMax
    // (500), and the message replaces it.
    EXPECT_STREQ(t.SubString(0), "t_string::SubString() - NOT PARSED CORRECTLY Range 600 ParseStart 1 ParseEnd 600\n");
    EXPECT_STREQ(t.SubString(1), "b");
}

TEST(TString, FieldStaysValidFor999FurtherCalls) {
    t_string t;
    t.Set("|first|second");
    const char* first = t.SubString(0);
    EXPECT_STREQ(first, "first");
    // Valid for 1000 further calls: the 999 after it leave its slot alone...
    for (int i = 1; i < t_string::kPoolSize; ++i) t.SubString(1);
    EXPECT_STREQ(first, "first");
}

TEST(TString, SetRangeAndRelease) {
    t_string t;
    EXPECT_EQ(t.Length(), 0);
    EXPECT_STREQ(t.Text(), "");
    EXPECT_EQ(t.SeparatorCount(), 0);
    t.Set(nullptr);  // nothing
    EXPECT_EQ(t.Length(), 0);
    t.SetRange("abcdef", 3);
    EXPECT_STREQ(t.Text(), "abc");
    EXPECT_EQ(t.Length(), 3);
    // The source lies inside the buffer being replaced, so this passes only if the copy is made
    // before the release.
    t.SetRange(t.Text() + 1, 2);  // from its own text
    EXPECT_STREQ(t.Text(), "bc");
    EXPECT_EQ(t.Release(), 1);
    EXPECT_EQ(t.Length(), 0);
    EXPECT_STREQ(t.Text(), "");
    EXPECT_EQ(t.Release(), 0);
    t.Set("x");
    t.SetRange(nullptr, 4);  // no text: empty
    EXPECT_EQ(t.Length(), 0);
}

}  // namespace

// "ON|OFF" has 6 characters: "ON|OF" (5) and "ON|OFFX" (7) fail on length, while "on|off" gets as
// far as the byte comparison and differs in case.
TEST(TString, EqualsWantsTheSameCharactersAndLength) {
    t_string s;
    s.Set("ON|OFF");
    struct Case {
        const char* text;
        int equal;
    } cases[] = {{"ON|OFF", 1}, {"ON|OF", 0}, {"ON|OFFX", 0}, {"on|off", 0}, {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(s.Equals(c.text), c.equal) << (c.text ? c.text : "(none)");
    t_string empty;
    // No buffer was ever allocated here, yet the lengths match at 0, which is enough.
    EXPECT_EQ(empty.Equals(""), 1);
    EXPECT_EQ(empty.Equals(nullptr), 0);
}
