// Which program runs a parked league data block: a contest is LONGHIT's, any other game
// MAINPLAY's, and a block handed over to the front end (a season at its schedule, a game
// to book) is KZQP_431's.
#pragma once
#include <string>

// Why `program` (core/program.h) does not run a block of game type `gameType` handed over
// for the console program `handedTo` (empty: not known); empty when it runs it.
std::string Game_ForeignBlockMessage(int program, int gameType, const std::string& handedTo);
