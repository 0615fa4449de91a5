/*
 * Builds the text descriptions of the speech and music sets, in the project format that
 * SpeechParse reads. SpeechSetDescription picks a builder by name; each builder fills a Writer of
 * its own with the project line, samples, selectors, leaves, events and phrases, and returns the
 * collected text. The phrases name selectors, and the number in brackets picks which request value
 * keys the selector, so an event's parameter count and its phrases have to agree. The full
 * play-by-play and the stadium announcer take names from the club and player records, which must
 * be loaded first; a club or player without a record gets generic words or is left out.
 */
#include "tools/speech_sets.h"

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/created_player.h"
#include "tools/league_writer.h"

namespace tools {
namespace {

// The recorded names a created player can be given: "last first" spoken as "first last".
std::vector<std::pair<int, std::string>> CreatedNames() {
  // Each entry pairs the id that a leaf is keyed by with the words to speak.
  std::vector<std::pair<int, std::string>> out;
  for (int i = 0; i < CreatedSpokenNameCount(); ++i) {
    int id = 0;
    const std::string name = CreatedSpokenName(i, &id);
    // The split is at the first space, so the name needs one: what stands before it is spoken last
    // and all the rest is spoken first.
    const size_t gap = name.find(' ');
    out.push_back({id, name.substr(gap + 1) + " " + name.substr(0, gap)});
  }
  return out;
}

// Parameter counts of the commentary's speech events 0-126 (-1: never requested).
constexpr int kParams[127] = {
    8,  1, 1,  11, 0, 2, 2, 1, 5, 4, 2,  3, 13, 3, 6, 5, 6,  4, 9, 4, 2, 0, 0, 6, 8, 1,  3,  10, 1, 8, 6, 3,
    3,  2, 7,  0,  0, 3, 4, 12, 4, 7, 1, 11, 11, 7, 0, 3, 1, 5, 4, 1, 1, 8, 3, 0, 0, 5,  3,  4,  1, 4, 0, 0,
    3,  -1, 3, 1, 0, 2, 4, 4, 1, 1, 1, 0, 0, 3, 1, 2, 2, 2, 1, 5, 1, 1, 1, 1, 10, 1, -1, 1, 0, 1, 4, 0,
    7,  2, 0,  3, 3, 1, 2, 0, 0, 3, 3, 0, 1, 3, 1, 0, 2, 1, 3, 2, 11, 5, 6, 1, 3, 0, 3, 2, 5, 3, 10};

// Indexed by the number itself, 0 to 19; the teens are listed whole because they can't be put
// together from a tens word and a ones word.
const char* kOnes[] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                       "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                       "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two stay empty because NumberWords answers everything below
// 20 from kOnes.
const char* kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed from 0, which is baseball's usual position number less one: the pitcher is 0, the
// shortstop 5, the designated hitter 9.
const char* kPositions[10] = {"pitcher",        "catcher",        "first baseman", "second baseman",
                              "third baseman",  "shortstop",      "left fielder",  "center fielder",
                              "right fielder",  "designated hitter"};
// The first place in the order sits at index 0, while the "order" selector is keyed from 1, so
// readers subtract one.
const char* kOrders[9] = {"Leading off",    "Batting second", "Batting third",  "Batting cleanup",
                          "Batting fifth",  "Batting sixth",  "Batting seventh", "Batting eighth",
                          "And batting ninth"};
// Innings 1 to 20 at indices 0 to 19. The article is part of the recording, so a phrase says
// "After" and then the inning with no word between.
const char* kOrdinals[20] = {"the first",      "the second",     "the third",       "the fourth",
                             "the fifth",      "the sixth",      "the seventh",     "the eighth",
                             "the ninth",      "the tenth",      "the eleventh",    "the twelfth",
                             "the thirteenth", "the fourteenth", "the fifteenth",   "the sixteenth",
                             "the seventeenth", "the eighteenth", "the nineteenth", "the twentieth"};

// The city and nickname are read straight out of the record's header bytes as zero-terminated
// strings. A club without a record gives plain "club", which still reads properly after the "the "
// that Vocabulary puts before it.
std::string Club(int club) {
  const TeamRecord* t = LowMem_TeamA(club);
  if (!t) return "club";
  return std::string(reinterpret_cast<const char*>(t->header + TeamRecord::kCity)) + " " +
         reinterpret_cast<const char*>(t->header + TeamRecord::kNickname);
}
// Without a record this gives "the city", so the park leaf for that club still gets words: "the
// city Park".
std::string City(int club) {
  const TeamRecord* t = LowMem_TeamA(club);
  return t ? reinterpret_cast<const char*>(t->header + TeamRecord::kCity) : "the city";
}

// Collects one project's text. The stream and the set of sample keys live as long as the builder's
// Writer, so a key is unique within a project and can be used again in another one.
class Writer {
 public:
  std::ostringstream out;
  std::set<std::string> samples;

  // The first use of a key writes the sample and later uses write nothing, so several leaves can
  // share one recording. A repeated key with different words or another voice keeps the first
  // ones. An empty voice leaves the clause out, which means the default voice.
  void Sample(const std::string& key, const std::string& text, const std::string& voice) {
    if (!samples.insert(key).second) return;
    out << "sample " << key;
    if (!voice.empty()) out << " voice " << voice;
    out << " \"" << text << "\"\n";
  }
  // One sample under one key of a selector.
  void Keyed(const std::string& selector, int key, const std::string& sample, const std::string& text,
             const std::string& voice) {
    // Only the sample and the leaf are written here; the caller writes the "selector" line itself.
    // Calling this again with the same selector and key but a new sample gives a further recording
    // for that key, as the umpire's calls do.
    Sample(sample, text, voice);
    out << "leaf " << selector << " " << key << " = " << sample << "\n";
  }
  // A fixed line: its own sample and a key-less selector that says it.
  std::string Line(const std::string& key, const std::string& text, const std::string& voice = "") {
    // The key names both the sample and the selector, which are looked up in separate lists. It
    // therefore also has to differ from the names of the keyed selectors. Returning it lets a call
    // stand inside the string of a phrase's parts.
    Sample(key, text, voice);
    out << "selector " << key << " depth 0\nleaf " << key << " = " << key << "\n";
    return key;
  }
  // The parameter count comes from kParams, so this suits only the play-by-play events and needs
  // an id from 0 to 126. The other sets number their events differently and write their event
  // lines by hand. A probability of 100 is the default and isn't written.
  void Event(int id, int prio, int life, bool follow, int prob = 100) {
    out << "event " << id << " params " << kParams[id] << " prio " << prio << " life " << life;
    if (prob != 100) out << " prob " << prob;
    if (follow) out << " follow";
    out << "\n";
  }
  // The parts string is complete before this runs, so the sample and selector lines made by Line
  // calls in the argument are already in the stream and can't break into the phrase line. A weight
  // of 1 is the default and is left out.
  void Phrase(int id, const std::string& parts, int weight = 1) {
    out << "phrase " << id;
    if (weight != 1) out << " weight " << weight;
    out << " : " << parts << "\n";
  }
};

// The players of the two exhibition clubs: the ones the speech projects name.
std::set<int> ExhibitionPlayers() {
  std::set<int> players;
  for (int club : {league::kDefaultHome, league::kDefaultAway}) {
    const TeamRecord* t = LowMem_TeamA(club);
    // The test of t stands in the loop condition, so a club without a record adds no players.
    for (int place = 0; t && place < Roster::kMajorPlaces; ++place) {
      const int id = t->roster.PlayerAtSlot(place);
      if (LowMem_Player(id)) players.insert(id);
    }
  }
  return players;
}

// Keyed selectors shared by the play-by-play projects.
void Vocabulary(Writer& w, const std::string& v, bool names) {
  w.out << "selector num depth 1\n";
  // Scores and counts from 0 to 101 have a leaf. There is no generic branch here, so a number
  // outside that range has no recording to choose.
  for (int n = 0; n <= 101; ++n) {
    w.Keyed("num", n, std::string("n").append(std::to_string(n)), NumberWords(n), v);
  }
  w.out << "selector club depth 1\n";
  for (int c = 0; c < kClubCount; ++c) {
    w.Keyed("club", c, "club" + std::to_string(c), "the " + Club(c), v);
  }
  // The sample and the selector are both called "park"; in a leaf line the left name is the
  // selector and the right one the sample. Key -2 serves a park that isn't one of the clubs'.
  w.Sample("park", "the ballpark", v);
  w.out << "selector park depth 1\nleaf park -2 = park\n";
  for (int c = 0; c < kClubCount; ++c) {
    w.Keyed("park", c, "park" + std::to_string(c), City(c) + " Park", v);
  }
  w.out << "selector pos depth 1\n";
  for (int p = 0; p < 10; ++p) {
    w.Keyed("pos", p, "pos" + std::to_string(p), kPositions[p], v);
  }
  w.out << "selector order depth 1\n";
  for (int o = 1; o <= 9; ++o) {
    w.Keyed("order", o, "ord" + std::to_string(o), kOrders[o - 1], v);
  }
  w.out << "selector inning depth 1\n";
  for (int i = 1; i <= 20; ++i) {
    w.Keyed("inning", i, "inn" + std::to_string(i), kOrdinals[i - 1], v);
  }
  // Names of the two exhibition clubs' players; everyone else is "the batter" or "the
  // pitcher" (the generic branch, which also takes its turn for the named players).
  w.Sample("batter", "the batter", v);
  w.Sample("pitcher", "the pitcher", v);
  w.Sample("fielder", "the fielder", v);
  // The three selectors speak the same names but carry different channel mask bits: 1 for the
  // batter, 4 for the pitcher and 2 for the fielder. Each has its own generic words.
  w.out << "selector batter depth 1 mask 1\nleaf batter -2 = batter\n";
  w.out << "selector pitcher depth 1 mask 4\nleaf pitcher -2 = pitcher\n";
  w.out << "selector fielder depth 1 mask 2\nleaf fielder -2 = fielder\n";
  if (!names) return;
  const std::set<int> players = ExhibitionPlayers();
  for (int id : players) {
    const PlayerRecord* p = LowMem_Player(id);
    const std::string key = "pl" + std::to_string(id);
    w.Sample(key, std::string(p->FirstName()) + " " + p->LastName(), v);
    // The leaf is keyed by the player's spoken-name id, the value a request carries, while the
    // sample key uses his record id. The cast keeps the 16-bit value signed, so a negative id is
    // written as a negative number.
    const int speech = static_cast<int16_t>(p->Int16(PlayerRecord::kSpokenName));
    for (const char* sel : {"batter", "pitcher", "fielder"}) w.out << "leaf " << sel << " " << speech << " = " << key << "\n";
  }
  // Created players are keyed by the id of the chosen spoken name. The "cn" prefix keeps these
  // samples apart from the "pl" ones even where the numbers are equal.
  for (const auto& [id, spoken] : CreatedNames()) {
    const std::string key = "cn" + std::to_string(id);
    w.Sample(key, spoken, v);
    for (const char* sel : {"batter", "pitcher", "fielder"}) w.out << "leaf " << sel << " " << id << " = " << key << "\n";
  }
}

// Writes the full commentary, or with `full` false a short set that has just a welcome and a
// goodbye. The short set skips Vocabulary and so reads no club or player records.
std::string PlayByPlay(const std::string& name, const std::string& v, bool full) {
  Writer w;
  w.out << "project " << name << " version 47\n";
  if (full) Vocabulary(w, v, true);
  // Every event the commentary asks for exists with its parameter count; those without a
  // phrase are accepted and say nothing.
  for (int e = 0; e < 127; ++e) {
    // Events 65 and 90 have a count of -1 and are skipped. The events that get a phrase are
    // written once more further down with their own priority and lifetime, so those values come
    // after this default line.
    if (kParams[e] >= 0) w.Event(e, 20, 15000, false);
  }
  if (!full) {
    w.Event(0, 90, 60000, false);
    w.Phrase(0, w.Line("j_welcome", "Welcome to the game.", v));
    w.Event(42, 94, 20000, false);
    w.Phrase(42, w.Line("j_bye", "Goodbye, everybody.", v));
    return w.out.str();
  }
  // Binds the writer and the voice, so a fixed line can be declared right where a phrase uses it.
  auto L = [&](const std::string& key, const std::string& text) { return w.Line(key, text, v); };
  // Welcome: greeting, park, both clubs; then the rest of the opening chain.
  w.out << "selector greet depth 1\n";
  w.Sample("g_day", "Good afternoon everybody, and welcome to", v);
  w.Sample("g_night", "Good evening everybody, and welcome to", v);
  w.out << "leaf greet 0 = g_day\nleaf greet 1 = g_night\n";
  w.Event(0, 90, 60000, false);
  // The numbers are positions in the request: 0 picks day or night, 1 the park, 2 and 3 the two
  // clubs. Event 0 has eight parameters, so the rest are simply not spoken.
  w.Phrase(0, "greet(0) park(1) " + L("w_for", "for today's game between") + " club(2) " + L("w_and", "and") + " club(3)");
  w.out << "selector weather depth 1\n";
  w.Sample("sky_day", "What a beautiful day for baseball.", v);
  w.Sample("sky_night", "It's a beautiful night for baseball.", v);
  w.out << "leaf weather 0 = sky_day\nleaf weather 1 = sky_night\n";
  // The opening chain counts its priorities down from 90 to 85 and marks each link after the first
  // as a follow-up, so the lines keep this order.
  w.Event(1, 89, 60000, true);
  w.Phrase(1, "weather(0)");
  w.Event(3, 87, 60000, true);
  w.Phrase(3, L("w_home", "The home team today,") + " club(0)");
  w.Event(4, 86, 60000, true);
  w.Phrase(4, L("w_enjoy", "So sit back and enjoy the game."));
  w.Event(5, 85, 60000, true);
  w.Phrase(5, L("w_play", "Let's play ball!"));
  // The pitcher and the batters.
  w.Event(6, 80, 30000, false);
  w.Phrase(6, L("p_mound", "On the mound for") + " club(0) " + "pitcher(1)");
  w.Event(7, 79, 30000, true, 60);
  w.Phrase(7, L("p_tone", "He'll look to set the tone early."));
  w.Event(8, 70, 30000, false);
  // A request with order 4, club 7 and position 5 is put together as "Batting cleanup", "for", the
  // words of club 7, "the", "shortstop" and the batter's name.
  w.Phrase(8, "order(1) " + L("b_for", "for") + " club(0) " + L("b_the", "the") + " pos(3) batter(2)");
  w.Event(9, 70, 30000, false);
  w.Phrase(9, L("b_now", "Now batting, the") + " pos(1) batter(0)");
  w.out << "selector hits depth 1\n";
  // Only leaves are written, because Vocabulary has already recorded n0 to n10 for "num".
  for (int n = 0; n <= 10; ++n) w.out << "leaf hits " << n << " = n" << n << "\n";
  w.out << "selector atbats depth 1\n";
  // Starts at 1, unlike "hits": with no at-bats so far there is no leaf for the count, and the
  // words that fit are those of the first-trip phrase below.
  for (int n = 1; n <= 10; ++n) w.out << "leaf atbats " << n << " = n" << n << "\n";
  w.Event(106, 69, 30000, true);
  w.Phrase(106, L("d_he", "He is") + " hits(1) " + L("d_for", "for") + " atbats(0) " + L("d_today", "so far today."));
  w.Phrase(106, L("d_first", "This is his first trip to the plate today."), -1);
  w.out << "selector last depth 1\n";
  // The keys are result codes and have gaps. A code that isn't listed, such as 5 or 12, has
  // neither a leaf nor a generic branch to fall back on.
  const std::pair<int, const char*> kLast[] = {{1, "He singled his last time up."},
                                               {2, "He reached base his last time up."},
                                               {3, "He doubled his last time up."},
                                               {4, "He homered his last time up!"},
                                               {6, "He tripled his last time up."},
                                               {9, "He struck out swinging last time."},
                                               {10, "He was called out on strikes last time."},
                                               {11, "He flied out last time."},
                                               {13, "He was retired last time."},
                                               {14, "He grounded out last time."},
                                               {15, "He walked his last time up."}};
  for (const auto& [code, text] : kLast) {
    w.Keyed("last", code, "last" + std::to_string(code), text, v);
  }
  w.Event(24, 68, 30000, true);
  w.Phrase(24, "last(3)");
  w.Event(107, 67, 30000, true);
  w.Phrase(107, L("b_pinch", "He comes in as a pinch hitter."));
  w.out << "selector side depth 1\n";
  w.Sample("side0", "Here come the visitors to bat.", v);
  w.Sample("side1", "And now the home team comes to bat.", v);
  w.out << "leaf side 0 = side0\nleaf side 1 = side1\n";
  w.Event(113, 70, 30000, false);
  w.Phrase(113, "side(0)");
  // The pre-game line-up read out batter by batter: order, position, name.
  w.Event(47, 70, 30000, false);
  w.Phrase(47, "order(0) " + L("l_the", "the") + " pos(2) batter(1)");
  w.out << "selector outs depth 1\n";
  w.Sample("outs0", "Nobody out.", v);
  w.Sample("outs1", "One out.", v);
  w.Sample("outs2", "Two outs.", v);
  w.out << "leaf outs 0 = outs0\nleaf outs 1 = outs1\nleaf outs 2 = outs2\n";
  // The probability of 60 keeps the out count from being read every time it is asked for. The same
  // device thins out the other frequent calls, such as the pitch at 35 and the count at 30.
  w.Event(45, 41, 8000, false, 60);
  w.Phrase(45, "outs(1)");
  // The pitch.
  w.Event(10, 30, 3000, false, 35);
  w.Phrase(10, L("pt_pitch", "Here's the pitch."));
  w.Event(12, 40, 6000, false, 30);
  w.Phrase(12, L("c_count", "The count,") + " num(0) " + L("c_and", "and") + " num(1)");
  w.out << "selector strikes depth 1\n";
  w.Sample("st1", "Strike one.", v);
  w.Sample("st2", "Strike two.", v);
  // There is no leaf for a third strike here; the strikeout has its own event, 17, with words for
  // how it came about.
  w.out << "leaf strikes 1 = st1\nleaf strikes 2 = st2\n";
  w.Event(16, 50, 5000, false);
  w.Phrase(16, "strikes(0)");
  w.out << "selector balls depth 1\n";
  w.Sample("bl1", "Ball one.", v);
  w.Sample("bl2", "Ball two.", v);
  w.Sample("bl3", "Ball three.", v);
  w.out << "leaf balls 1 = bl1\nleaf balls 2 = bl2\nleaf balls 3 = bl3\n";
  w.Event(13, 50, 5000, false);
  w.Phrase(13, "balls(0)");
  w.out << "selector swing depth 1\n";
  w.Sample("k_swing", "He struck him out swinging!", v);
  w.Sample("k_look", "Called strike three! He's out looking.", v);
  w.Sample("k_bunt", "Strike three on the bunt attempt!", v);
  w.out << "leaf swing -2 = k_bunt\nleaf swing 0 = k_look\nleaf swing 1 = k_swing\n";
  w.Event(17, 60, 10000, false);
  w.Phrase(17, "swing(0)");
  w.Event(86, 95, 15000, false);
  w.Phrase(86, L("k_end", "Strike three, and that will end the ballgame!"));
  w.Event(19, 60, 10000, false);
  w.Phrase(19, L("bb_walk", "Ball four. He'll take his base."));
  w.Sample("bb_force", "And that forces in a run.", v);
  // Only key 1 has a leaf. When the second request value is 0, the selector has nothing to say and
  // no run is announced.
  w.out << "selector forced depth 1\nleaf forced 1 = bb_force\n";
  w.Event(20, 59, 10000, true);
  w.Phrase(20, "forced(1)");
  w.Event(63, 95, 15000, false);
  w.Phrase(63, L("bb_walkoff", "Ball four with the bases loaded, and that will win it!"));
  w.Event(21, 60, 10000, false);
  w.Phrase(21, L("hbp", "He's hit by the pitch!"));
  w.Event(22, 59, 10000, true);
  w.Phrase(22, L("hbp_base", "Take your base."));
  // The batted ball.
  w.out << "selector hit depth 1\n";
  const char* kHit[6] = {"A ground ball", "A chopper", "A line drive", "A fly ball", "A bunt", "A soft liner"};
  for (int h = 0; h < 6; ++h) {
    w.Keyed("hit", h, "hit" + std::to_string(h), kHit[h], v);
  }
  w.out << "selector dir depth 1\n";
  // Mirrored around index 3, "up the middle": 0 and 6 share their words, as do 1 and 5, and 2 and
  // 4. The sample keys differ, so each direction still gets a recording of its own.
  const char* kDir[7] = {"down the line", "toward the corner", "into the gap", "up the middle",
                         "into the gap",  "toward the corner", "down the line"};
  for (int d = 0; d < 7; ++d) {
    w.Keyed("dir", d, "dir" + std::to_string(d), kDir[d], v);
  }
  w.Event(29, 65, 6000, false);
  w.Phrase(29, "hit(0) dir(1)");
  w.Event(30, 65, 6000, false);
  w.Phrase(30, "hit(0) dir(1)");
  // The ball on the ground: a call on its first bounce, or on a later one when none was made.
  // Every later bounce asks again; a request still waiting when the line is over has gone
  // by with its bounce, so the calls live a second and a half.
  w.Event(36, 60, 1500, false);
  w.Phrase(36, L("bounce_first", "It takes a big hop."));
  w.Event(35, 59, 1500, false);
  w.Phrase(35, L("bounce_later", "And it's bouncing around out there."));
  w.Event(115, 65, 6000, false);
  w.Phrase(115, L("bunt", "He lays down a bunt."));
  w.Event(31, 66, 6000, false);
  w.Phrase(31, L("caught", "And it's caught."));
  w.Event(32, 55, 5000, false);
  w.Phrase(32, L("foul", "Foul ball."));
  w.Event(44, 61, 8000, false);
  w.Phrase(44, L("out_ret", "And he's retired."));
  w.Event(72, 62, 8000, false, 50);
  w.Phrase(72, L("out_one", "That's the out."));
  w.Event(60, 58, 8000, false, 50);
  w.Phrase(60, L("nice", "Nice play by") + " fielder(0)");
  w.out << "selector hr depth 1\n";
  const char* kHomer[4] = {"That ball is gone! A solo home run!", "That ball is gone! A two-run homer!",
                           "That ball is gone! A three-run homer!", "That ball is gone! A grand slam!"};
  // Keyed by the runs that score, 1 to 4, and the texts start at index 0: key 4 takes kHomer[3],
  // the grand slam.
  for (int r = 1; r <= 4; ++r) {
    w.Keyed("hr", r, "hr" + std::to_string(r), kHomer[r - 1], v);
  }
  w.Event(33, 97, 15000, false);
  w.Phrase(33, "hr(1)");
  w.Event(75, 96, 15000, true);
  w.Phrase(75, L("hr_win", "And that wins the ballgame!"));
  w.Event(57, 62, 10000, false);
  w.Phrase(57, "batter(4) " + L("scores", "scores!"));
  w.Event(124, 63, 15000, false);
  w.Phrase(124, L("walkoff", "And that is a walk-off!"));
  w.out << "selector result depth 1\n";
  const std::pair<int, const char*> kResult[] = {
      {0, "A ground-rule double."}, {1, "Base hit."}, {2, "He's aboard."}, {3, "That's a double."},
      {4, "He's in there with a triple!"}};
  for (const auto& [code, text] : kResult) {
    w.Keyed("result", code, "res" + std::to_string(code), text, v);
  }
  w.Event(43, 64, 8000, false);
  w.Phrase(43, "result(1)");
  w.Event(116, 64, 8000, false);
  w.Phrase(116, L("bunt_hit", "He beats out the bunt."));
  // The fielders, the throws and the plays at the bases.
  w.Event(37, 60, 6000, false, 60);
  w.Phrase(37, L("f_by", "Fielded by the") + " pos(2)");
  w.Event(58, 60, 6000, false, 60);
  w.Phrase(58, L("f_up", "Picked up by the") + " pos(0)");
  w.Event(125, 61, 6000, false);
  w.Phrase(125, L("f_try", "And a fine try by") + " fielder(2)");
  w.Event(66, 61, 6000, false);
  w.Phrase(66, L("chase", "That one gets through, and") + " fielder(1) " + L("chase2", "will chase it down."));
  w.out << "selector throwto depth 1\n";
  // The keys are single bits, one for each base: 1, 2, 4 and 8 for the plate. Keys match whole
  // values, so a sum such as 3 has no leaf.
  const std::pair<int, const char*> kThrow[] = {
      {1, "The throw to first"}, {2, "The throw to second"}, {4, "The throw to third"}, {8, "The throw to the plate"}};
  for (const auto& [bit, text] : kThrow) {
    w.Keyed("throwto", bit, "thr" + std::to_string(bit), text, v);
  }
  w.Event(23, 63, 4000, false);
  w.Phrase(23, "throwto(1)");
  w.out << "selector bcall depth 1\n";
  w.Sample("safe", "Safe!", v);
  w.Sample("out", "He's out!", v);
  w.out << "leaf bcall 0 = safe\nleaf bcall 1 = out\n";
  w.Event(27, 64, 5000, false);
  w.Phrase(27, "bcall(3)");
  w.Event(126, 64, 5000, false);
  w.Phrase(126, "bcall(3)");
  // The same safe-or-out selector, keyed from another place: event 109 has three parameters, so
  // index 3, used by events 27 and 126, would lie outside its request.
  w.Event(109, 64, 5000, false);
  w.Phrase(109, "bcall(0)");
  w.out << "selector runout depth 1\n";
  w.Sample("run_safe", "And he's in there safely.", v);
  w.Sample("run_out", "And he's thrown out!", v);
  w.out << "leaf runout 0 = run_safe\nleaf runout 1 = run_out\n";
  w.Event(117, 62, 8000, false);
  w.Phrase(117, "runout(2)");
  w.Event(110, 66, 4000, false);
  w.Phrase(110, L("steal", "There goes the runner!"));
  w.Event(89, 61, 8000, false);
  w.Phrase(89, L("sac", "The sacrifice moves the runner along."));
  w.Event(88, 61, 8000, false);
  // Names the key-less selector that event 44 declared above, so both events say the same
  // recording and nothing new is written.
  w.Phrase(88, "out_ret");
  w.Event(95, 66, 8000, false);
  w.Phrase(95, L("iff", "The infield fly rule is on: the batter is out."));
  // Between half-innings and at the end.
  w.Event(39, 92, 30000, false);
  // The club and number pairs come from request values 6 to 9. With inning 7 and a score of 3 to 2
  // the parts give "After the seventh it's", the first club, "three and", the second club, "two".
  w.Phrase(39, L("ls_after", "After") + " inning(3) " + L("ls_comma", "it's") + " club(6) num(7) " + L("ls_and", "and") +
                   " club(8) num(9)");
  w.Event(40, 99, 30000, false);
  w.Phrase(40, L("go_end", "And that's the ballgame!") + " club(0) " + L("go_win", "win it,") + " num(1) " +
                   L("go_to", "to") + " num(3)");
  w.out << "selector night depth 1\n";
  w.Sample("bye0", "That's all from the ballpark today. So long, everybody.", v);
  w.Sample("bye1", "That's all from the ballpark tonight. Good night, everybody.", v);
  w.out << "leaf night 0 = bye0\nleaf night 1 = bye1\n";
  w.Event(42, 94, 30000, false);
  w.Phrase(42, "night(0)");
  w.Event(91, 93, 30000, false);
  w.Phrase(91, L("potg", "The player of the game:") + " batter(0)");
  w.Event(53, 10, 10000, false);
  // The number comes before its club in this request: 3 is the score for the club in 4, and 6 the
  // one for the club in 5. The connecting words have keys of their own, since each key also names
  // a selector.
  w.Phrase(53, L("idle_here", "Here in") + " inning(2) " + L("ls_comma2", "it's") + " club(4) num(3) " + L("ls_and2", "and") +
                   " club(5) num(6)");
  w.Event(99, 25, 2000, false, 50);
  w.Phrase(99, L("lead", "The runner takes a big lead."));
  w.Event(25, 45, 3000, false);
  w.Phrase(25, L("pickoff", "A throw over."));
  // The options' announcer volume: a line to hear the new level by.
  w.Event(46, 90, 5000, false);
  w.Phrase(46, L("volume", "How does that sound?"));
  w.Event(87, 50, 8000, false);
  w.Phrase(87, L("replay", "Let's take another look at that."));
  w.Event(64, 75, 20000, false);
  w.Phrase(64, L("new_p", "A new pitcher for") + " club(0) pitcher(1)");
  w.Event(100, 74, 20000, false);
  w.Phrase(100, L("def_change", "A defensive change."));
  // The home-run contest: the batter's outs left {left, outs}, then whether he stands to go
  // on {left, 1 when he does not, 1 from two outs}; after a swing that leaves him outs, the
  // home run {two words of the play} or the ball in the park {kind, word, night, hit type,
  // lookup}.
  // The board names the entrants one by one {number, speech id, position}.
  w.Event(114, 70, 30000, false);
  w.Phrase(114, L("hr_entrant", "Contestant number") + " num(0) " + L("l_the", "the") + " pos(2) batter(1)");
  w.Event(79, 72, 20000, false);
  w.Phrase(79, L("hr_left", "Outs remaining,") + " num(0)");
  w.out << "selector hr_chance depth 1\n";
  // Key 1 means that he does not go on as things stand, so the cheerful line belongs to 0.
  w.Keyed("hr_chance", 0, "hr_on", "As it stands, he moves on to the next round.", v);
  w.Keyed("hr_chance", 1, "hr_need", "He needs some home runs to move on.", v);
  w.Event(105, 71, 20000, true);
  w.Phrase(105, "hr_chance(1)");
  w.Event(81, 73, 15000, false);
  w.Phrase(81, L("hr_gone", "And that one is gone!"));
  w.Event(83, 60, 8000, false);
  w.Phrase(83, L("hr_short", "Not enough on that one."));
  return w.out.str();
}

// Both selectors have depth 0: the request values don't steer the choice, and a leaf simply lists
// the recordings to pick from. "Come on!" is in both lists but recorded once.
std::string Yells() {
  Writer w;
  const std::string v = "en-us";
  w.out << "project YELLS version 3\n";
  // The crowd asks for 0 {home club, visiting club, excited} and 1 {excited}.
  w.out << "event 0 params 3 prio 10 life 5000\nevent 1 params 1 prio 10 life 5000\n";
  w.Sample("y_go", "Let's go!", v);
  w.Sample("y_come", "Come on!", v);
  w.Sample("y_yeah", "Yeah!", v);
  w.Sample("y_ump", "Come on, ump!", v);
  w.out << "selector yell depth 0\nleaf yell = y_go y_come y_yeah\n";
  w.out << "selector call depth 0\nleaf call = y_ump y_come\n";
  w.Phrase(0, "yell");
  w.Phrase(1, "call");
  return w.out.str();
}

std::string Chants() {
  Writer w;
  const std::string v = "en-gb-x-rp";
  w.out << "project CHANTS version 4\n";
  // All six events are declared, but only 0, 1 and 5 get a phrase; 2, 3 and 4 are accepted and
  // stay silent.
  const int params[6] = {7, 5, 0, 4, 4, 3};
  for (int e = 0; e < 6; ++e) w.out << "event " << e << " params " << params[e] << " prio 10 life 8000\n";
  w.Phrase(0, w.Line("c_go", "Let's go! Let's go!", v));
  w.Phrase(1, w.Line("c_k", "Strike him out!", v));
  w.Phrase(5, w.Line("c_hr", "Home run! Home run!", v));
  return w.out.str();
}


// The stadium announcer: a slower voice with the stadium's echo.
std::string Announcer() {
  Writer w;
  const std::string v = "en-us";
  // The echo repeats every 110 ms at 35 % of the repeat before it, so a sound comes back at 35 %
  // after 110 ms and at about 12 % after 220 ms.
  w.out << "project PA version 3 echo 110 35\n";
  w.out << "event 0 params 1 prio 10 life 20000\nevent 1 params 3 prio 50 life 30000\n"
           "event 2 params 1 prio 40 life 30000\nevent 3 params 0 prio 60 life 60000\n"
           "event 4 params 1 prio 90 life 60000\n";
  // Idle announcements: some for any game, some for a day or a night game.
  w.out << "selector pa_idle depth 1\n";
  const char* kAny[] = {"Ladies and gentlemen, please remember that fans may not interfere with balls in play.",
                        "Fans, keep your eyes open for balls and bats that leave the field of play.",
                        "Lost children may be picked up at the fan services booth behind home plate."};
  for (int i = 0; i < 3; ++i) {
    w.Sample("pa_any" + std::to_string(i), kAny[i], v);
    // Three leaf lines for the same generic key put all three announcements on that branch, beside
    // the day and night ones below.
    w.out << "leaf pa_idle -2 = pa_any" << i << "\n";
  }
  w.Sample("pa_day", "Fans, the sun is strong today. Please remember to drink plenty of water.", v);
  w.Sample("pa_night", "Fans, tonight's fireworks show follows the game. Please stay in your seats.", v);
  w.out << "leaf pa_idle 0 = pa_day\nleaf pa_idle 1 = pa_night\n";
  w.Phrase(0, "pa_idle(0)");
  // Batters and players by name (the two exhibition clubs'), anyone else by his place.
  w.Sample("pa_anon", "the next batter", v);
  w.out << "selector pa_name depth 1\nleaf pa_name -2 = pa_anon\n";
  const std::set<int> players = ExhibitionPlayers();
  for (int id : players) {
    const PlayerRecord* p = LowMem_Player(id);
    const int speech = static_cast<int16_t>(p->Int16(PlayerRecord::kSpokenName));
    // Keyed by the spoken-name id, as in the play-by-play, but with "pa_" sample keys and this
    // set's own voice.
    w.Keyed("pa_name", speech, "pa_pl" + std::to_string(id), std::string(p->FirstName()) + " " + p->LastName(), v);
  }
  for (const auto& [id, spoken] : CreatedNames()) w.Keyed("pa_name", id, "pa_cn" + std::to_string(id), spoken, v);
  // Line returns "pa_now", so the parts read "pa_now pa_name(0)": the fixed words first, then the
  // name for the request's only value.
  w.Phrase(1, w.Line("pa_now", "Now batting,", v) + " pa_name(0)");
  w.Phrase(2, w.Line("pa_enter", "Now entering the game,", v) + " pa_name(0)");
  w.Phrase(3, w.Line("pa_stretch", "Ladies and gentlemen, please rise for the seventh inning stretch.", v));
  w.out << "selector pa_bye depth 1\n";
  w.Sample("pa_bye0", "Thank you for coming to the ballpark today. Please drive home safely.", v);
  w.Sample("pa_bye1", "Thank you for coming out tonight. Please drive home safely.", v);
  w.out << "leaf pa_bye 0 = pa_bye0\nleaf pa_bye 1 = pa_bye1\n";
  w.Phrase(4, "pa_bye(0)");
  return w.out.str();
}

// The plate umpire's 12 calls, each in a few voices; a call stays within the 26,624 bytes
// a preloaded slot holds.
std::string Umpire() {
  // Gives every call three recordings under one key, 36 samples in all. The limit on the project
  // line makes a longer recording be cut and faded out, which matters for the slot size given
  // above.
  Writer w;
  w.out << "project UMPIRE version 2 limit 26624\nevent 0 params 1 prio 50 life 5000\nselector call depth 1\n";
  const char* kCalls[12][2] = {{"Strike!", "Strike one!"},     {"Strike two!", "Two!"},
                               {"Strike three!", "You're out!"}, {"Ball!", "Ball one."},
                               {"Ball two.", "Ball!"},           {"Ball three.", "Three balls!"},
                               {"Ball four!", "Take your base!"}, {"Time!", "Time out!"},
                               {"Play ball!", "Let's play!"},     {"That's the call!", "That's it!"},
                               {"On the tag!", "Tag!"},          {"Play!", "Live ball!"}};
  const char* kVoices[3] = {"en-us", "en-gb-scotland", "en-gb-x-rp"};
  for (int call = 0; call < 12; ++call) {
    for (int i = 0; i < 3; ++i) {
      std::string key = "u";
      key += std::to_string(call);
      key += '_';
      key += std::to_string(i);
      // The two wordings alternate over the three voices: for call 3, u3_0 and u3_2 say "Ball!"
      // and u3_1 says "Ball one.".
      w.Keyed("call", call, key, kCalls[call][i % 2], kVoices[i]);
    }
  }
  w.Phrase(0, "call(0)");
  return w.out.str();
}

// Music: synthesised two-channel pieces, chosen by event, music set and batting class;
// the selector's mask is the music channel (1 in-game, 2 broadcast, 4 front end, 8 home run).
std::string MusicSet() {
  Writer w;
  w.out << "project MUSIC version 8\n";
  // The index is the event number; -1 at event 6 means that no event line is written for it.
  const int params[10] = {1, 3, 1, 1, 1, 3, -1, 0, 1, 0};
  for (int e = 0; e < 10; ++e) {
    if (params[e] >= 0) w.out << "event " << e << " params " << params[e] << " prio 50 life 15000\n";
  }
  // Each piece takes the next seed, so its tune depends on its place in this function: the
  // front-end pieces get 1 to 3, the walk-up ones 4 to 7 and m_contest 20. A piece added in the
  // middle changes every tune after it; one added at the end leaves them alone.
  int seed = 1;
  // Writes the sample line directly, without the check for repeated keys in Writer::Sample, so
  // each key may be passed only once.
  auto piece = [&](const std::string& key, int ms) { w.out << "sample " << key << " music " << seed++ << " " << ms << "\n"; };
  w.out << "selector fe depth 1 mask 4\n";
  for (int t = 1; t <= 3; ++t) {
    piece("m_fe" + std::to_string(t), 8000);
    w.out << "leaf fe " << t << " = m_fe" << t << "\n";
  }
  w.out << "selector walkup depth 1 mask 1\n";
  for (int c = 0; c < 4; ++c) {
    piece("m_up" + std::to_string(c), 4000);
    w.out << "leaf walkup " << c << " = m_up" << c << "\n";
  }
  // Three selectors of the same shape, each keyed by music set 0 to 2, with nine pieces in all.
  for (const char* name : {"inning", "open", "final"}) {
    w.out << "selector " << name << " depth 1 mask 2\n";
    for (int set = 0; set < 3; ++set) {
      const std::string key = std::string("m_") + name + std::to_string(set);
      piece(key, 6000);
      w.out << "leaf " << name << " " << set << " = " << key << "\n";
    }
  }
  piece("m_hr", 5000);
  piece("m_hr_playoff", 5000);
  // Key 2 has a playoff piece of its own; other values take the generic branch.
  w.out << "selector homer depth 1 mask 8\nleaf homer -2 = m_hr\nleaf homer 2 = m_hr_playoff\n";
  piece("m_report", 6000);
  w.out << "selector report depth 0 mask 2\nleaf report = m_report\n";
  piece("m_contest", 4000);
  w.out << "selector contest depth 0 mask 8\nleaf contest = m_contest\n";
  // Events 0 and 8 share one selector and so draw on the same three front-end pieces.
  w.Phrase(0, "fe(0)");
  w.Phrase(8, "fe(0)");
  w.Phrase(1, "walkup(1)");
  w.Phrase(2, "inning(0)");
  w.Phrase(3, "open(0)");
  w.Phrase(4, "final(0)");
  w.Phrase(5, "homer(1)");
  // Events 7 and 9 have no parameters, so their selectors have depth 0 and take no brackets.
  w.Phrase(7, "report");
  w.Phrase(9, "contest");
  return w.out.str();
}

}  // namespace

// Gives -1 both for a number outside the table and for an event that is never requested, so the
// caller can't tell the two apart.
int SpeechEventParams(int event) { return (event >= 0 && event < 127) ? kParams[event] : -1; }

// Puts the words together from the largest part down and leaves out a zero remainder: 342 gives
// "three hundred" and then, from the call with 42, "forty two", while 300 stays "three hundred".
// From 1000 on the digits are returned as they are.
std::string NumberWords(int n) {
  if (n < 0) return "minus " + NumberWords(-n);
  if (n < 20) return kOnes[n];
  if (n < 100) return std::string(kTens[n / 10]) + (n % 10 ? std::string(" ") + kOnes[n % 10] : "");
  if (n < 1000) return std::string(kOnes[n / 100]) + " hundred" + (n % 100 ? " " + NumberWords(n % 100) : "");
  return std::to_string(n);
}

// The names are matched exactly, including case, and an unknown one gives an empty string. The
// text is built anew on each call, so PXP and PA follow the club and player records as they stand
// at that moment.
std::string SpeechSetDescription(const std::string& name) {
  if (name == "PXP") return PlayByPlay("PXP", "", true);
  if (name == "JPXP") return PlayByPlay("JPXP", "en-gb-x-rp", false);
  if (name == "YELLS") return Yells();
  if (name == "CHANTS") return Chants();
  if (name == "PA") return Announcer();
  if (name == "UMPIRE") return Umpire();
  if (name == "MUSIC") return MusicSet();
  return "";
}

}  // namespace tools
