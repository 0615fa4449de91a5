/*
 * Plays the crowd's reactions and feeds the control value of its looping background. Events arrive
 * through handlers that carry the CrowdSound pointer as their user value: a reaction is looked up
 * by category and intensity and played at once, and a mix change rescales the loops. Update then
 * hands totalController to the crossfader and steps it. While crowdHandle is negative the loops
 * are left alone, but reactions still play.
 */
#include "src/Audio/crowd_sound.h"

#include "core/event_man.h"
#include "core/heap.h"
#include "src/Audio/crossfader.h"
#include "src/Audio/sound_man.h"

CrowdSound* CrowdSound::s_instance = nullptr;

namespace {

struct ReactionCell {
  int sound;
  float excitement;  // < 0: held (ANTICIPATION), adds nothing
};
constexpr float kHeld = -1.0f;
// Rows are categories 0 to 7, columns intensities 1 to 5. Category 0 at intensity 4 plays sound 6
// and adds 0.50.
const ReactionCell kReactions[8][5] = {
    {{3, 0.10f}, {4, 0.20f}, {5, 0.30f}, {6, 0.50f}, {7, 0.70f}},
    {{8, 0.02f}, {9, 0.04f}, {10, 0.06f}, {11, 0.10f}, {12, 0.14f}},
    {{13, 0.05f}, {14, 0.10f}, {15, 0.15f}, {16, 0.25f}, {17, 0.35f}},
    {{18, kHeld}, {19, kHeld}, {19, kHeld}, {20, kHeld}, {20, kHeld}},
    {{22, 0.70f}, {22, 0.70f}, {22, 0.70f}, {22, 0.70f}, {22, 0.70f}},
    {{23, 0.14f}, {23, 0.14f}, {23, 0.14f}, {23, 0.14f}, {23, 0.14f}},
    {{24, 0.35f}, {24, 0.35f}, {24, 0.35f}, {24, 0.35f}, {24, 0.35f}},
    {{21, 0.70f}, {21, 0.70f}, {21, 0.70f}, {21, 0.70f}, {21, 0.70f}},
};

int ReactionHandler(int, const void* payload, uint64_t user) {
  reinterpret_cast<CrowdSound*>(user)->Reaction(*static_cast<const ReactionEvent*>(payload));
  return 0;
}
int MixLevelHandler(int, const void* payload, uint64_t user) {
  reinterpret_cast<CrowdSound*>(user)->MixLevelChanged(*static_cast<const int32_t*>(payload));
  return 0;
}
int OnSetLoaded(int, const void*, uint64_t) { return 0; }

}  // namespace

CrowdSound* CrowdSound::Instance() {
  if (!s_instance) s_instance = new CrowdSound();
  return s_instance;
}

void CrowdSound::Reset() {
  reactionVoice = 0;
  crowdFile = nullptr;
  crowdFileOwned = 0;
  crowdHandle = -1;
  totalController = 0;
  baseExcitement = reactionExcitement = totalExcitement = 0.0f;
  reactionController = baseController = 0;
  lastReactionType = lastReactionIntensity = 0;
  gameOverMoment = 0;
  initMode = 0;
}

void CrowdSound::Init(int mode) {
  Reset();
  initMode = mode;
  // Any other mode stops after the reset, with no crossfader and no events subscribed.
  if (mode != 0) return;
  CrossFader_Init(1, 6, 1);
  const uint64_t me = reinterpret_cast<uint64_t>(this);
  EventMan::Subscribe(89, OnSetLoaded, me, 2);
  EventMan::Subscribe(86, ReactionHandler, me, 2);
  EventMan::Subscribe(87, MixLevelHandler, me, 2);
}

void CrowdSound::DeInit() {
  // Must come before the file is released, since the crossfader's handle points into that image.
  CrossFader_Shutdown();
  if (crowdFileOwned && crowdFile) Heap::Release(crowdFile);
  crowdFile = nullptr;
  crowdFileOwned = 0;
  crowdHandle = -1;
  EventMan::Unsubscribe(89, OnSetLoaded, -1);
  EventMan::Unsubscribe(86, ReactionHandler, -1);
  EventMan::Unsubscribe(87, MixLevelHandler, -1);
}

void CrowdSound::Update() {
  // Set before the update, so a new target already counts in this step.
  if (crowdHandle >= 0) CrossFader_SetControllerTarget(crowdHandle, 0, totalController);
  CrossFader_Update(SoundMan::NowMsec());
}

void CrowdSound::ReactionStop() {
  // Only a real handle can be stopped; 0 means no held voice and -1 one whose handle hasn't
  // arrived.
  if (reactionVoice != 0 && reactionVoice != -1) {
    SoundMan::StopSound(reactionVoice);
    reactionVoice = 0;
  }
}

void CrowdSound::Reaction(const ReactionEvent& e) {
  lastReactionType = e.category;
  lastReactionIntensity = e.intensity;
  // Guards the table lookup; the two fields above record even an event that is turned away here.
  if (e.category < 0 || e.category > 7 || e.intensity < 1 || e.intensity > 5) return;
  const ReactionCell& cell = kReactions[e.category][e.intensity - 1];
  // Exact comparison works because the table stores this same constant. A held sound keeps its
  // handle for ReactionStop; the others pass no place for one.
  if (cell.excitement == kHeld) {
    reactionVoice = -1;
    SoundMan::PlaySound(SUBMIX_CROWD_REACTIONS, 1, cell.sound, &reactionVoice);
    return;
  }
  SoundMan::PlaySound(SUBMIX_CROWD_REACTIONS, 1, cell.sound, nullptr);
  if (e.addExcitement) reactionExcitement += cell.excitement;
}

void CrowdSound::MixLevelChanged(int index) {
  // Both levels lead to the same query, with 1024 as its base because the crossfader counts that
  // as full scale.
  if ((index == MIX_CROWDS || index == SUBMIX_CROWD_LOOPS) && crowdHandle >= 0)
    CrossFader_SetVolume(crowdHandle, SoundMan::GetVolume(SUBMIX_CROWD_LOOPS, 1024));
}
