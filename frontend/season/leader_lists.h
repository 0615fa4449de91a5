// The lists the league-leaders and statistics screens show: clubs or players ordered by a
// statistic, and a club's players in name order.
#pragma once
#include <cstdint>

struct LeaderPair {
  int32_t id;  // club or player
  float value;
};

// League selector: 0 clubs 0-13, 1 clubs 14-29, anything else all 30.
int TeamLeadersList(int league, int statistic, int batting, int32_t* outClubs);
int LeagueLeadersList(int league, int statistic, int batting, int32_t* outPlayers);
int ClubLeadersList(int club, int statistic, int batting, int32_t* outPlayers);
// One pair per occupied roster place of the club (at most 32). A value the player cannot
// have sinks: a pitcher's empty batting figure -1, a fielder's empty pitching figure -2, a
// pitcher without an out pitched -1.
int ClubLeaderValuesCollect(int club, int statistic, int batting, LeaderPair* out);
int ClubRosterByName(int club, int32_t* outPlayers);
// Higher value first.
bool LeaderValueBefore(const LeaderPair& a, const LeaderPair& b);
int LeaderValueCompare(const LeaderPair& a, const LeaderPair& b);
int ClubNameCompare(int a, int b);
// Writes the ids out; for the earned-run average (statistic 29, lower is better) those
// with outs pitched come first, lowest first.
void LeaderListFinish(int count, int32_t* out, int statistic, LeaderPair* pairs, int playerFlag);
