// What the announcer says in the home-run contest: the batter's outs and whether he stands
// to go on, and a word after each swing that still leaves him outs. Everything else the
// announcer says is the match program's play-by-play.
#pragma once

#include <cstdint>

class HomeRunContest;

// The announcer as the contest's commentary uses it.
class ContestSpeech {
 public:
  virtual ~ContestSpeech() = default;
  // Queues speech request `event` with its words, after the request `after` (0: none);
  // returns the new request's handle.
  virtual int Request(int event, const int32_t* words, int count, int after) = 0;
  // Records the last at-bat's result in the batter's history, over any result already there.
  virtual void HistoryFill(int result) = 0;
};

// The last play as the play-by-play recorded it.
struct ContestLastPlay {
  int swing = 0;      // the play was a swing
  int homeRun = 0;    // it left the park
  int32_t record[2] = {0, 0};
  int kind = 0;
  int hitType = -2;   // -2 none
  // The play-by-play's speech lookup for the play, the request's last word: the match's
  // commentary keeps no such value, so the word goes out as 0.
  int lookup = 0;
  int result = 0;     // the result the play-by-play recorded
};

struct ContestCommentary {
  // Event 47: the batter is at the plate.
  void OutsAnnounce(const HomeRunContest& contest, int entrant, ContestSpeech* speech);
  // Event 15: the play is over.
  void PlayOver(const HomeRunContest& contest, int entrant, const ContestLastPlay& play, int night,
                ContestSpeech* speech);

  int announcedOuts = -1;
  int state = 0;
};

// The audio's questions about the ball game, answered for the contest.
int ContestAudioOutsGet(const HomeRunContest& contest, int entrant);
int ContestAudioAdvancingGet(const HomeRunContest& contest, int entrant);
