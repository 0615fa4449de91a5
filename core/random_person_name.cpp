#include "core/random_person_name.h"

#include <cstdio>
#include <cstring>

#include "core/button_sequence.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "platform/rand.h"

namespace {

constexpr int kCount = 39;

struct Name {
  const char* first;
  const char* last;
  int id;
};

// Fictional players; the ids are the commentary's spoken names for them.
constexpr Name kNames[kCount] = {
    {"Abel", "Abernathy", 2523},   {"Arlo", "Bellweather", 2530}, {"Barrett", "Brannigan", 2537},
    {"Boone", "Calloway", 2544},   {"Calvin", "Dunmore", 2551},   {"Casey", "Eckhart", 2558},
    {"Dale", "Fairbanks", 2565},   {"Dex", "Hatfield", 2572},     {"Eli", "Iverley", 2579},
    {"Emmett", "Jessup", 2586},    {"Floyd", "Kettering", 2593},  {"Gus", "Lockhart", 2600},
    {"Harlan", "Mayberry", 2607},  {"Hollis", "Nettleton", 2614}, {"Ike", "Oakhurst", 2621},
    {"Jasper", "Pendergast", 2628}, {"Jed", "Quarles", 2635},     {"Kip", "Ravenscroft", 2642},
    {"Lonnie", "Stroud", 2649},    {"Luther", "Thistlewood", 2656}, {"Mack", "Upshaw", 2663},
    {"Milo", "Vanderpool", 2670},  {"Ned", "Whitcombe", 2677},    {"Otis", "Yardley", 2684},
    {"Pete", "Zimmerle", 2691},    {"Quincy", "Bramble", 2698},   {"Rudy", "Cobbett", 2705},
    {"Russ", "Dorsey", 2712},      {"Silas", "Finchley", 2719},   {"Skip", "Grimsby", 2726},
    {"Tad", "Hollister", 2733},    {"Tobias", "Kinkaid", 2740},   {"Vern", "Larrabee", 2747},
    {"Wade", "Mossman", 2754},     {"Walt", "Norwood", 2761},     {"Wes", "Pickett", 2768},
    {"Zeke", "Rutledge", 2775},    {"Monty", "Sawtelle", 2782},   {"Buck", "Tillinghast", 2789},
};

}  // namespace

int RandomPersonName_Count() { return kCount; }

void RandomPersonName(int index, int* id, char* full, char* first, char* last) {
  if (index >= kCount) index %= kCount;
  if (index < 0) index = 0;  // not reached by the game; keeps the table in bounds
  const Name& n = kNames[index];
  if (id) *id = n.id;
  if (full) std::snprintf(full, kRandomNameFullSize, "%s %s", n.first, n.last);
  if (first) std::snprintf(first, kRandomNameFirstSize, "%s", n.first);
  if (last) std::snprintf(last, kRandomNameLastSize, "%s", n.last);
}

void RandomPersonName_RefreshPlayers(const int playerIds[20], char fullNames[20][kRandomNameFullSize],
                                     char lastNames[20][kRandomNameLastSize]) {
  int k = plat::Rand() % kCount;
  // The draws are part of the random sequence the rest of the game sees.
  if ((plat::Rand() & 1) && k > 29) plat::Rand();
  std::printf("\nRefreshing player names\n\n");
  for (int i = 0; i < 20; ++i, ++k) {
    int id;
    char first[kRandomNameFirstSize], last[kRandomNameLastSize];
    RandomPersonName(k, &id, fullNames[i], first, last);
    if (lastNames) std::memcpy(lastNames[i], last, sizeof last);
    // On purpose the names go into the league data block, not just onto the models:
    // they are kept with the player records and outlive the game.
    PlayerRecord* record = LowMem_Player(playerIds[i]);
    if (record == nullptr) continue;
    record->Int16Set(PlayerRecord::kSpokenName, id);
    PlayerRecord::FirstNameSet(record->NameBlock(), first);
    PlayerRecord::LastNameSet(record->NameBlock(), last);
  }
  ButtonSequences_NameRefresh = 0;
}
