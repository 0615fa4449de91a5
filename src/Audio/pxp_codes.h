// The commentary's argument codes and classes: the small encoders that turn game facts into
// the words of speech requests (clamps, score and batting-average classes, ERA classes,
// double-play codes), and the coarse classes of pitches and batted balls.
#pragma once
#include <cstdint>

namespace pxp {

int CapAt(int n, int cap);      // n, at most cap (the 7, 4 and 31 caps)
int Cap11(int n);               // n below 10, else 11: ten and more are one word
int Cap10(int n);               // n below 10, else 10
int Cap51(int n);               // n up to 50, else 51
int Cap101(int n);              // n up to 100, else 101
int Cap151(int n);              // n up to 150, else 151
int MarginCode(int d);          // d for 0..20, 100 - d for -20..-1, -2 beyond
int ScoreStateCode(int home, int away);
int LeadCode(int battingSide, int homeRuns, int awayRuns);
int BaseBit(int base);          // 0 or 4 -> 8, 1 -> 1, 2 -> 2, 3 -> 4
int WallCode(float carry, float wall);
int PitchLocationCode(int flags);
int GameTypeCode(int gameType);  // prints for 9 and above
int EraClass(int games, float era);
int BattingAverageClass(float average);
int PitchSpeechCode(int kind);

// The out records of one play, kept per runner count: {base bit, throws made, fielder}.
struct OutRecord {
  int baseBit = 0, throwsMade = 0, fielder = -1;
};
int DoublePlayCode(int occupied, int throws, int fielder, const OutRecord& o1, const OutRecord& o2);

// Hit type of a batted ball: launch speed in mph, launch angle in degrees (up positive).
struct BallClass {
  int hitType = -2, hardHit = 0, flight = 0;
};
BallClass HitType(bool bunting, float mph, float angle, bool caught, int landingKind, float flightValue);
// Direction class 0..6 from g (degrees from the -x axis, less 45).
int DirectionClass(float g);
// Distance class of a fair ball: carry and wall are feet from home plate along the ball's
// line, m the home plate's z + 96. 4 a home run, 0 at the wall, 1-3 by the share of the
// field between m and the wall; *shallow set in the first 16 %.
int DistanceClass(bool homeRun, float carry, float wall, float m, int* shallow);
// The contest's class of a foul ball just outside a foul line (g from -5 to 0 or 90 to 95);
// -2 elsewhere. Its shallow test is 0.16 ft past m, not a share of the field.
int NearFoulDistanceClass(float g, float carry, float wall, float m, int* shallow);

// Pitch location flags at plate coordinates (a, b) for a strike zone with centre (x0, y0)
// and corners; batterFlag as the batter side flag. The side word is returned in *side.
int PitchLocationFlags(float a, float b, float x0, float y0, float left, float right, float bottom, float top,
                       int batterFlag, int* side);

}  // namespace pxp
