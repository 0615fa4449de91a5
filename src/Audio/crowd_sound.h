// The crowd of a program: the looping crowd bed (crossfaded by one excitement
// controller) and the one-shot reactions every part of the game asks for with event 86.
#pragma once
#include <cstdint>

enum ReactionCategory {
  POSITIVE = 0,
  NEGATIVE = 1,
  DISAPPOINTMENT = 2,
  ANTICIPATION = 3,
  HR_POSITIVE = 4,
  HR_NEGATIVE = 5,
  HR_DISAPPOINTMENT = 6,
  GAME_INTRO = 7,
};

// The payload of event 86 as its posters fill it; the reaction handler only reads it.
struct ReactionEvent {
  int32_t category;
  int32_t intensity;  // 1-5
  int32_t addExcitement;
};

class CrowdSound {
 public:
  CrowdSound() { Reset(); }
  virtual ~CrowdSound() = default;
  virtual void Init(int mode);
  virtual void DeInit();
  virtual void Update();
  virtual bool ChantIdleBool() { return true; }
  virtual void ChantStop() {}

  static CrowdSound* Instance();
  void Reset();
  void ReactionStop();
  // Event 86: plays the table's reaction and adds its excitement.
  void Reaction(const ReactionEvent& e);
  void MixLevelChanged(int index);

  int32_t reactionVoice;
  uint8_t* crowdFile;
  int crowdFileOwned;
  int crowdHandle;
  // The excitement model: the game crowd moves these; the controllers, the last reaction and
  // the init mode are also the read-only figures of the crowd's tuning page.
  int totalController;
  float baseExcitement;
  float reactionExcitement;
  float totalExcitement;
  int reactionController;
  int baseController;
  int lastReactionType;
  int lastReactionIntensity;
  int64_t nextYellTime = 0;
  int64_t nextChantTime = 0;
  int64_t nextCallTime = 0;
  int gameOverMoment;
  int initMode;

 protected:
  static CrowdSound* s_instance;
};
