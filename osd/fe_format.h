// The short texts the overlay's screens print from the league data: display names fitted
// to a width, position and role codes, ratings and pitches, batting and pitching
// statistics of a player or a club in their number formats, and a player's overall rating.
#pragma once

struct PlayerRecord;

// The single name shown for player record 652, whatever his record holds.
constexpr const char* kFeSingleName = "Zephyr";

// style 0 "F. Last", 1 "First Last", 2 the full name fitted to maxWidth in the font (then
// the initial form, then the last name), 3 the initial form fitted (then the last name).
// `out` holds at least 64 bytes.
void PlayerNameFormat(const PlayerRecord* player, int style, int font, char* out, float maxWidth);
const char* PlayerPositionCodeGet(const PlayerRecord* player, int kind);
int PlayerRatingGet(PlayerRecord* player, int id, char* out, int delta);
int PlayerPitchInfoGet(const PlayerRecord* player, int id, char* out);
float PlayerBatStatFormat(const PlayerRecord* player, int kind, char* out);
// Adds delta to the counter a batting kind of PlayerBatStatFormat names (0-53: batting,
// fielding, pair and byte-pair counters) in the player's selected statistics set and
// returns it; the rate kinds and a player without statistics give 0. Kinds worked out from
// other counters (singles) take no delta and give their figure.
int PlayerBatStatAdd(const PlayerRecord* player, int kind, int delta);
// A counter of the player's selected statistics set by id (0-43 batting, 44-47 fielding,
// 48-49 the pair counters, 50-51 the injury kind and days), `delta` added first (0 only
// reads); 0 for ids outside 0-51 or without statistics. Counters worked out from others
// (differences and sums) take no delta.
int PlayerStatGet(const PlayerRecord* player, int id, int delta);
// Makes the counter equal `value`: adds the difference from its figure as formatted.
void PlayerStatSet(const PlayerRecord* player, int id, int value);
float PlayerPitchStatFormat(const PlayerRecord* player, int kind, char* out);
float TeamBatStatFormat(int club, int kind, char* out);
float TeamPitchStatFormat(int club, int kind, char* out);
void FeLeadingZeroStrip(char* text);
// The short name of a pitch kind 0-7 ("FB" .. "KN"), the code of a position 0-9 ("P" .. "DH");
// "" outside.
const char* FePitchShortName(int kind);
const char* FePositionCode(int position);
const char* FePositionName(int position);  // "Pitcher" .. "DH", "" out of range
void PlayerOverallCompute(PlayerRecord* player);

// The number formats: a rate below one without its leading zero (".300"; exactly one
// "1.000"), an earned-run average with two decimals, innings from outs ("7.2").
void FeRateFormat(float value, char* out);
void FeEraFormat(float value, char* out);
void FeInningsFormat(int outs, char* out);
