// Instant replay: recording of body transforms and channel events, and play-back that
// rebuilds poses from the events the output pose depends on.
#include "models/replay.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/data.h"
#include "models/kinematics.h"
#include "platform/halt.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/world/rpclump.h"

// The context names the character whose channels are being worked on. Events are stored only while
// s_contextRecord is non-zero and the character has a place in the recording.
int Replay::s_contextCharacter = 0;
AnimChannel* Replay::s_contextChannels = nullptr;
int Replay::s_contextRecord = 0;
// Frames still to record: 0 means stopped, a positive value counts down in EndFrame, and -1
// records without end.
int Replay::s_counter = 0;
float Replay::s_clock = 0.0f;
float Replay::s_playClock = 0.0f;
ReplayFrame* Replay::s_current = nullptr;
// Index of the live ring in s_rec, flipped between 0 and 1 by SwapRecordings.
int Replay::s_live = 0;
int ReplayControl::active = 0;
float ReplayControl::step = 0.033f;
int ReplayControl::recordingStarted = 0;
int ReplayControl::frontEnd = 0;

namespace {

constexpr float kPi = 3.14159265358979f;

// One ring: the frames, a flat block of character records shared out among them, and the event
// array into which the frames point.
struct Recording {
  ReplayFrame* frames;
  ReplayCharRecord* records;
  AnimEvent* events;
};

Recording s_rec[2];
AnimEvent* s_firstEvent = nullptr;  // of the current frame
int s_frameEvents = 0;
float s_earliest = 99999.016f, s_latest = 0.0f;
AnimChannel s_scratch[2];
// The recorded frames on either side of the sought time, each with a finder holding its events.
// SeekTime fills them and PoseCharacter reads them; both are the same frame when no blending is
// needed.
ReplayFrame* s_bracket[2] = {nullptr, nullptr};
ReplayFinder s_finders[2];
bool s_seek = false;

// Live state of one character, kept so that it can be put back after a replay. Entries are matched
// by slot in Kinematics::table.
struct Snapshot {
  float blendWeight;
  int animId, database;
  float time;
  Matrix4 m[4];
};
Snapshot s_saved[Kinematics::kTableMax];

Recording& Live() { return s_rec[Replay::s_live]; }
// What play-back reads: while the replay is shown, the recording held by the last swap;
// otherwise the live one.
Recording& Read() { return s_rec[ReplayControl::active ? Replay::s_live ^ 1 : Replay::s_live]; }

void ClearRing(Recording& r) {
  for (int i = 0; i < kReplayFrames; ++i) {
    ReplayFrame& f = r.frames[i];
    f.time = 0.0f;
    f.firstEvent = nullptr;
    f.eventCount = 0;
    // Needs f.records to be set, so Init links the frames before it clears them.
    std::memset(f.records, 0, sizeof(ReplayCharRecord) * kReplayCharacters);
  }
  std::memset(r.events, 0, sizeof(AnimEvent) * kReplayEvents);
}

// Finds the time range of the ring that play-back reads, counting only frames that hold events.
// With none, s_earliest ends up above s_latest, and a single frame at 0.033 gives 0.049 and 0.033.
// Callers must not assume the two are in order.
void Recompute() {
  const Recording& r = Read();
  if (!r.frames) return;
  s_earliest = 99999.0f;
  s_latest = 0.0f;
  bool any = false;
  for (int i = 0; i < kReplayFrames; ++i) {
    const ReplayFrame& f = r.frames[i];
    if (f.eventCount == 0) continue;
    any = true;
    s_earliest = std::min(s_earliest, f.time);
    s_latest = std::max(s_latest, f.time);
  }
  s_earliest += 0.016f;
  if (!any) s_latest = 0.0f;
}

float WrapAngle(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// Maps an angle to 0..levels, rounding down. Heading 0 gives 0.5 * 4095 = 2047, which unpacks to
// about -0.0008 radians. The clamp stops rounding from pushing a code past its bit field and into
// the next one.
uint32_t Code(float a, float levels) {
  const float u = std::clamp((WrapAngle(a) + kPi) / (2.0f * kPi), 0.0f, 1.0f);
  return uint32_t(u * levels);
}

bool Recording_() { return Replay::s_counter != 0 && Replay::s_current != nullptr; }

// A frame's events lie in one unbroken run, so the next one must fit before the end of the array;
// there is no wrap within a frame.
bool RoomForOne() {
  AnimEvent* end = Live().events + kReplayEvents;
  return s_firstEvent && s_firstEvent + s_frameEvents + 1 <= end;
}

// Whether the context character has a place in the recording.
bool ContextHeld() { return Replay::s_contextCharacter >= 0 && Replay::s_contextCharacter < kReplayCharacters; }

// Claims the next event of the current frame, or returns null when nothing is to be recorded or
// the array is full, so callers must test the result. The head holds the type in bits 0-4, the
// character in 5-10 and the channel in 11-15: character 3 on channel 2 adds 96 + 4096 to the type.
AnimEvent* Append(int type, int channel) {
  if (!Recording_() || !Replay::s_contextRecord || !ContextHeld() || !RoomForOne()) return nullptr;
  AnimEvent* e = s_firstEvent + s_frameEvents++;
  e->head = uint16_t((type & 0x1F) | ((Replay::s_contextCharacter & 0x3F) << 5) | ((channel & 0x1F) << 11));
  e->key = 0;
  e->value = 0.0f;
  return e;
}

int EventType(const AnimEvent* e) { return e->head & 0x1F; }
int EventCharacter(const AnimEvent* e) { return (e->head >> 5) & 0x3F; }
int EventChannel(const AnimEvent* e) { return (e->head >> 11) & 0x1F; }

void MatrixFromRecord(Matrix4* out, const ReplayCharRecord& r) {
  float h, tx, tz;
  Replay::UnpackAngles(r.angles, &h, &tx, &tz);
  Matrix4 rz, rx, ry, t;
  Matrix4RotationZ(&rz, tz);
  Matrix4RotationX(&rx, tx);
  Matrix4RotationY(&ry, h);
  Matrix4Multiply(&t, &rz, &rx);
  Matrix4Multiply(out, &t, &ry);
  // The position goes in last because the multiplication writes the whole matrix.
  out->m[12] = r.x;
  out->m[13] = r.y;
  out->m[14] = r.z;
}

}  // namespace

// ---- Recording ----

void Replay::Init() {
  for (Recording& r : s_rec) {
    // The buffers are allocated once; a later Init reuses them and only links and clears them
    // again.
    if (!r.frames) {
      MemoryFunctions* mem = RwMemoryFunctionsGet();
      r.frames = static_cast<ReplayFrame*>(mem->alloc(sizeof(ReplayFrame) * kReplayFrames));
      r.records = static_cast<ReplayCharRecord*>(mem->alloc(sizeof(ReplayCharRecord) * kReplayFrames * kReplayCharacters));
      r.events = static_cast<AnimEvent*>(mem->alloc(sizeof(AnimEvent) * kReplayEvents));
      MY_ASSERT(r.frames && r.records && r.events);
    }
    for (int i = 0; i < kReplayFrames; ++i) {
      ReplayFrame& f = r.frames[i];
      f.records = r.records + i * kReplayCharacters;
      // Adding kReplayFrames before the remainder keeps the index of frame 0's predecessor from
      // going negative, which closes the ring.
      f.prev = &r.frames[(i + kReplayFrames - 1) % kReplayFrames];
      f.next = &r.frames[(i + 1) % kReplayFrames];
    }
    ClearRing(r);
    for (int i = 0; i < kReplayFrames; ++i) r.frames[i].eventCount = 20;
  }
  s_live = 0;
  s_current = &s_rec[0].frames[0];
  s_firstEvent = s_rec[0].events;
  s_frameEvents = 0;
  s_counter = 0;
  AnimChannel::Clear(&s_scratch[0]);
  AnimChannel::Clear(&s_scratch[1]);
  s_clock = s_playClock = 0.0f;
  ReplayControl::Reset();
}

// Releases only the scratch channels. The ring buffers stay allocated and a later Init finds them
// again.
void Replay::Shutdown() {
  for (AnimChannel& c : s_scratch) AnimChannel::Destroy(&c);
}

// The two channels hold the poses of the bracketing frames during a blend. An existing hierarchy
// marks them as made, so repeated calls do nothing.
void Replay::MakeScratchChannels(const RpHAnimHierarchyObj* templ) {
  if (s_scratch[0].hierarchy || !templ) return;
  AnimChannel::Create(&s_scratch[0], templ, -1);
  AnimChannel::Create(&s_scratch[1], templ, -1);
}

void Replay::StartRecording(int frames) {
  // A running recording is left as it is; the request is dropped, not queued.
  if (s_counter != 0) return;
  if (!Live().frames) Init();
  // EndFrame empties the frame after the one just finished, so the ring can hold at most
  // kReplayFrames - 1. Negative counts become -1, and 0 clears the ring without recording.
  s_counter = std::clamp(frames, -1, kReplayFrames - 1);
  ClearRing(Live());
  s_current = &Live().frames[0];
  s_firstEvent = Live().events;
  s_frameEvents = 0;
  s_clock = 0.0f;
  Recompute();
}

// Heading takes 12 bits and each tilt 10, filling the 32 exactly. One step is about 0.09 degrees
// for the heading and 0.35 for a tilt.
uint32_t Replay::PackAngles(float heading, float tiltX, float tiltZ) {
  return Code(heading, 4095.0f) | (Code(tiltX, 1023.0f) << 12) | (Code(tiltZ, 1023.0f) << 22);
}

void Replay::UnpackAngles(uint32_t p, float* heading, float* tiltX, float* tiltZ) {
  *heading = float(p & 0xFFF) / 4095.0f * 2.0f * kPi - kPi;
  *tiltX = float((p >> 12) & 0x3FF) / 1023.0f * 2.0f * kPi - kPi;
  *tiltZ = float((p >> 22) & 0x3FF) / 1023.0f * 2.0f * kPi - kPi;
}

void Replay::RecordCharacter(int character, const Vec3* p, float heading, float tiltX, float tiltZ) {
  if (!Recording_() || character < 0 || character >= kReplayCharacters) return;
  ReplayCharRecord& r = s_current->records[character];
  r.angles = PackAngles(heading, tiltX, tiltZ);
  r.x = p->x, r.y = p->y, r.z = p->z;
}

void Replay::RecordSet(AnimChannel* c) {
  if (!Recording_() || !s_contextRecord || !ContextHeld() || !c || !c->hierarchy) return;
  const int ch = c->index;
  const uint16_t head = uint16_t(kEventSet | ((s_contextCharacter & 0x3F) << 5) | ((ch & 0x1F) << 11));
  for (int i = 0; i < s_frameEvents; ++i) {
    AnimEvent& e = s_firstEvent[i];
    // A second set on the same channel in one frame overwrites the first, which saves room and
    // keeps the event's place in the order. The head built above must therefore match Append's
    // packing bit for bit.
    if (e.head == head) {
      e.key = AnimKey(c->database, c->animation);
      e.value = c->hierarchy->currentTime;
      return;
    }
  }
  if (AnimEvent* e = Append(kEventSet, ch)) {
    e->key = AnimKey(c->database, c->animation);
    e->value = c->hierarchy->currentTime;
  }
}

void Replay::RecordBlend(AnimChannel* out, AnimChannel* a, AnimChannel* b, float fraction) {
  if (!out || !a || !b) return;
  if (AnimEvent* e = Append(kEventBlend, out->index)) {
    // The first source sits in the low byte and the second in the high byte: channels 2 and 3 give
    // 0x0302. Found and PlayEvents split it the same way.
    e->key = uint16_t((a->index & 0xFF) | ((b->index & 0xFF) << 8));
    e->value = fraction;
  }
}

void Replay::RecordCopy(AnimChannel* dest, AnimChannel* src, int mirrored) {
  if (!dest || !src) return;
  if (AnimEvent* e = Append(mirrored ? kEventCopyMirrored : kEventCopy, dest->index)) e->key = uint16_t(src->index & 0xFF);
}

void Replay::EndFrame() {
  if (!Recording_()) return;
  extern float AnimTimeStep;
  ReplayFrame* f = s_current;
  f->time = s_clock + AnimTimeStep;
  f->firstEvent = s_firstEvent;
  f->eventCount = s_frameEvents;
  AnimEvent* next = s_firstEvent + s_frameEvents;
  // With fewer than 50 free slots left the next frame starts at the front of the array, because
  // its events have to stay in one run. A frame that still outgrows its room loses the excess in
  // Append.
  if (Live().events + kReplayEvents - next < 50) next = Live().events;
  s_firstEvent = next;
  s_clock = f->time;
  s_frameEvents = 0;
  // Reaching 0 stops the recording; -1 is never counted down.
  if (s_counter > 0) --s_counter;
  s_current = f->next;
  // The reused frame's old events may lie where the new ones go.
  s_current->eventCount = 0;
  s_current->firstEvent = nullptr;
  Recompute();
}

void Replay::SwapRecordings() {
  s_live ^= 1;
  Recompute();
}

float Replay::GetEarliestTime() {
  Recompute();
  return s_earliest;
}

float Replay::GetLatestTime() {
  Recompute();
  return s_latest;
}

// ---- Finding the events a pose depends on ----

void ReplayFinder::Clear(ReplayFinder* f) {
  f->toFindCount = 0;
  std::fill(std::begin(f->eventCount), std::end(f->eventCount), 0);
}

// Stores an event for its character and queues the channels it reads, so that Collect goes on to
// look for what wrote those. A set event queues nothing and so ends its chain.
void Replay::Found(ReplayFinder* f, AnimEvent* e, ReplayFinder::Entry* entry) {
  const int character = EventCharacter(e);
  // Marked before the limits are tested, so an event dropped below still counts as answered and
  // the search can end.
  if (entry) entry->found = 1;
  // Only held characters record events; anything else in the ring is not one of them.
  if (character >= kReplayCharacters) return;
  const int type = EventType(e);
  // A blend queues two channels, so two free places are required before it or a copy is accepted.
  if ((type & (kEventBlend | kEventCopy)) && f->toFindCount >= SM_MAX_EVENTS_TO_FIND - 1) {
    std::printf("Replay::Found() - events capped on SM_MAX_EVENTS_TO_FIND\n");
    return;
  }
  if (f->eventCount[character] >= SM_MAX_EVENTS_PER_CHAR) {
    std::printf("Replay::Found() - events capped on SM_MAX_EVENTS_PER_CHAR\n");
    return;
  }
  f->events[character][f->eventCount[character]++] = e;
  auto add = [&](int channel) {
    if (f->toFindCount < SM_MAX_EVENTS_TO_FIND) f->toFind[f->toFindCount++] = ReplayFinder::Entry{int16_t(character), int16_t(channel), 0};
  };
  if (type & kEventCopy) {
    add(e->key & 0xFF);
  } else if (type & kEventBlend) {
    add(e->key & 0xFF);
    add((e->key >> 8) & 0xFF);
  }
}

// Works backwards from channel 0, the output. If channel 0 is a blend of 1 and 2, that blend is
// stored first and the search then looks for the latest events on 1 and 2, going into older frames
// if needed. The lists thus run from newest to oldest, the reverse of the order in which they must
// be played.
void ReplayFinder::Collect(ReplayFinder* f, ReplayFrame* frame) {
  Clear(f);
  if (!frame || !frame->firstEvent) return;
  for (int i = frame->eventCount - 1; i >= 0; --i) {
    AnimEvent* e = &frame->firstEvent[i];
    if (EventChannel(e) == 0) Replay::Found(f, e, nullptr);
  }
  auto pending = [&]() {
    for (int i = 0; i < f->toFindCount; ++i)
      if (!f->toFind[i].found) return true;
    return false;
  };
  // Walk back through this frame's earlier events and then older frames.
  ReplayFrame* fr = frame;
  bool first = true;
  while (fr && pending()) {
    if (!first && fr->firstEvent) {
      for (int i = fr->eventCount - 1; i >= 0; --i) {
        AnimEvent* e = &fr->firstEvent[i];
        for (int j = 0; j < f->toFindCount; ++j) {
          ReplayFinder::Entry& en = f->toFind[j];
          if (!en.found && en.character == EventCharacter(e) && en.channel == EventChannel(e)) {
            Replay::Found(f, e, &en);
            break;
          }
        }
      }
    } else if (first && fr->firstEvent) {
      for (int i = fr->eventCount - 1; i >= 0; --i) {
        AnimEvent* e = &fr->firstEvent[i];
        // Channel 0 events of this frame were stored at the start and would otherwise be taken
        // twice.
        if (EventChannel(e) == 0) continue;
        for (int j = 0; j < f->toFindCount; ++j) {
          ReplayFinder::Entry& en = f->toFind[j];
          if (!en.found && en.character == EventCharacter(e) && en.channel == EventChannel(e)) {
            Replay::Found(f, e, &en);
            break;
          }
        }
      }
    }
    first = false;
    ReplayFrame* prev = fr->prev;
    // Stops at the old end of the ring: a predecessor that is empty or not earlier in time belongs
    // to no older history, and meeting the starting frame means a full turn.
    if (!prev || prev == frame || !(prev->time < fr->time) || prev->eventCount == 0) break;
    fr = prev;
  }
}

void Replay::PlayEvents(ReplayFinder* f, AnimChannel* channels, int character) {
  if (character < 0 || character >= kReplayCharacters) return;
  // Counts down because Collect stored the newest first; sources have to be in place before the
  // copy or blend that reads them.
  for (int i = f->eventCount[character] - 1; i >= 0; --i) {
    const AnimEvent* e = f->events[character][i];
    const int type = EventType(e), ch = EventChannel(e);
    if (type & kEventSet) {
      // The head and key can name more channels than a skeleton has, so each index is tested
      // before it reaches the array.
      if (ch >= kSkelChannels) continue;
      // The animation is in the low 11 bits and the database in the top 5: key 0x1005 is animation
      // 5 of database 2.
      const int id = e->key & 0x7FF, db = (e->key >> 11) & 0x1F;
      if (id >= AM_MAX_ANIMS) {
        std::printf("Replay::PlayEvents() - event ind %i charInd %i AnimId %i Tag %x\n", i, character, id, e->key);
      }
      AnimChannel* c = &channels[ch];
      const AnimWrap* slot = AnimMan::GetAnimSlot(id, db);
      if (!slot->anim || !c->hierarchy) continue;
      if (c->hierarchy->currentAnim != slot->anim) {
        AnimChannel::SetAnimation(c, slot);
        AnimChannel::SetIds(c, id, db);
      }
      if (c->hierarchy->currentTime != e->value) AnimChannel::TimeSet(c, e->value);
    } else if (type & kEventCopy) {
      const int src = e->key & 0xFF;
      if (src >= kSkelChannels || ch >= kSkelChannels) continue;
      AnimChannel::CopyKeys(&channels[ch], &channels[src]);
      if (type == kEventCopyMirrored) AnimChannel::Mirror(&channels[ch]);
    } else if (type & kEventBlend) {
      const int a = e->key & 0xFF, b = (e->key >> 8) & 0xFF;
      if (a >= kSkelChannels || b >= kSkelChannels || ch >= kSkelChannels) continue;
      AnimChannel::BlendKeys(&channels[ch], &channels[a], &channels[b], e->value);
    } else {
      std::printf("Replay::PlayEvents() - bad event bits!!!!!!!!!!!!!!!!!\n");
    }
  }
}

// ---- Play-back ----

float Replay::SeekTime(int flags, float time) {
  Recording& r = Read();
  ReplayFrame* a = nullptr;
  ReplayFrame* b = nullptr;
  ReplayFrame* lo = nullptr;
  ReplayFrame* hi = nullptr;
  for (int i = 0; i < kReplayFrames; ++i) {
    ReplayFrame* f = &r.frames[i];
    if (f->eventCount == 0) continue;
    if (f->time <= time && (!a || f->time > a->time)) a = f;
    if (f->time >= time && (!b || f->time < b->time)) b = f;
    if (!lo || f->time < lo->time) lo = f;
    if (!hi || f->time > hi->time) hi = f;
  }
  if (!a) a = lo;
  if (!b) b = hi;
  if (!a || !b) {
    s_bracket[0] = s_bracket[1] = nullptr;
    return time;
  }
  if (flags & 0x40) {
    b = a;
    time = a->time;
  }
  s_bracket[0] = a;
  s_bracket[1] = b;
  ReplayFinder::Collect(&s_finders[0], a);
  if (a != b) ReplayFinder::Collect(&s_finders[1], b);
  s_seek = true;
  return time;
}

void Replay::PoseCharacter(AnimChannel* channels, int character, Matrix4* rootOut, float time) {
  s_contextCharacter = character;
  s_contextChannels = channels;
  ReplayFrame* a = s_bracket[0];
  ReplayFrame* b = s_bracket[1];
  if (!a || !b || character < 0 || character >= kReplayCharacters) return;
  const int saved = s_contextRecord;
  // Turned off while events are played, so that the channel calls made here cannot record
  // themselves as new events.
  s_contextRecord = 0;
  PlayEvents(&s_finders[0], channels, character);
  // Channel 0 is about to be overwritten by the later frame, so the earlier pose is put aside
  // first. Without scratch channels no blend is made and the later pose stands.
  if (s_scratch[0].hierarchy) AnimChannel::CopyKeys(&s_scratch[0], &channels[0]);
  if (a == b) {
    MatrixFromRecord(rootOut, a->records[character]);
  } else {
    MY_ASSERT(a->time != b->time);
    PlayEvents(&s_finders[1], channels, character);
    if (s_scratch[1].hierarchy) AnimChannel::CopyKeys(&s_scratch[1], &channels[0]);
    // For frames at 0.033 and 0.066, time 0.05 gives about 0.52. The assertion above guards the
    // division.
    const float u = (time - a->time) / (b->time - a->time);
    if (s_scratch[0].hierarchy) AnimChannel::BlendKeys(&channels[0], &s_scratch[0], &s_scratch[1], u);
    Matrix4 ma, mb;
    MatrixFromRecord(&ma, a->records[character]);
    MatrixFromRecord(&mb, b->records[character]);
    Quat qa, qb, q;
    QuatFromMatrix(&qa, &ma);
    QuatFromMatrix(&qb, &mb);
    // Rotations are blended as quaternions; the position is interpolated linearly and written
    // afterwards, once the matrix has been built.
    QuatBlend(&q, &qa, &qb, u);
    Matrix4FromQuat(rootOut, &q);
    for (int i = 0; i < 3; ++i) rootOut->m[12 + i] = ma.m[12 + i] + (mb.m[12 + i] - ma.m[12 + i]) * u;
  }
  s_contextRecord = saved;
}

void Replay::ResetTime() { s_clock = s_playClock = GetEarliestTime(); }

float Replay::AdvanceClock(int fullStep, float dt) {
  const float lo = GetEarliestTime(), hi = GetLatestTime();
  // The range can come reversed from an empty or single-frame recording, and std::clamp requires
  // its lower bound not to exceed the upper one.
  s_playClock = std::clamp(s_playClock + dt, std::min(lo, hi), std::max(lo, hi));
  float t = s_playClock;
  // A zero step keeps the brackets of the last seek. On a full step s_playClock itself is not
  // snapped, which does no harm to the pose because both brackets are then one frame and the time
  // is not used.
  if (dt != 0.0f) t = SeekTime(fullStep ? 0x40 : 0, s_playClock);
  return t;
}

void Replay::PoseAll() {
  for (int i = 0; i < Kinematics::count; ++i) {
    Kinematics* k = Kinematics::table[i];
    if (k && k->skel.HasChannels()) AnimSkel::ApplyReplayPose(&k->skel, s_playClock);
  }
}

// Must be paired with RestoreCharacters while the table holds the same characters in the same
// slots, since nothing else ties a snapshot to its owner.
void Replay::SaveCharacters() {
  for (int i = 0; i < Kinematics::count && i < Kinematics::kTableMax; ++i) {
    Kinematics* k = Kinematics::table[i];
    if (!k) continue;
    Snapshot& s = s_saved[i];
    s.blendWeight = k->skel.blendWeight;
    if (!AnimSkel::GetCurrentAnimId(&k->skel, &s.animId, &s.database)) s.animId = s.database = 0;
    s.time = AnimSkel::GetAnimTime(&k->skel);
    s.m[0] = k->skel.headingMatrix;
    s.m[1] = k->skel.orientation;
    s.m[2] = k->skel.headingInverse;
    s.m[3] = k->skel.worldToLocal;
  }
}

void Replay::RestoreCharacters() {
  for (int i = 0; i < Kinematics::count && i < Kinematics::kTableMax; ++i) {
    Kinematics* k = Kinematics::table[i];
    if (!k || !k->skel.HasChannels()) continue;
    const Snapshot& s = s_saved[i];
    AnimSkel::ClearTurnOffset(&k->skel);
    k->skel.stateFlags &= ~(SKEL_ATTACH_H | SKEL_ATTACH_V);
    // Play-back has left its own animations in the channels, so the saved one is started again and
    // then moved to its saved time, with negative times taken as 0.
    if (AnimChannel* c = AnimSkel::PlayAnimImmediate(&k->skel, s.animId, s.database)) {
      AnimChannel::SetCurrentTime(c, std::max(s.time, 0.0f));
    }
    k->skel.stateFlags |= SKEL_MOVED;
    if (s.blendWeight > 0.0f) AnimSkel::SetBlendWeight(&k->skel, s.blendWeight);
    // The matrices are written last, so whatever the calls above did to them is replaced by the
    // saved values.
    k->skel.headingMatrix = s.m[0];
    k->skel.orientation = s.m[1];
    k->skel.headingInverse = s.m[2];
    k->skel.worldToLocal = s.m[3];
  }
}

// ---- Skeleton side ----

void AnimSkel::ApplyReplayPose(AnimSkel* s, float time) {
  MY_ASSERT(s->owner != nullptr && s->owner->clump != nullptr);
  // A character the recording does not hold stays as it is live.
  if (!s->recordEvents || s->owner->characterNumber < 0 || s->owner->characterNumber >= kReplayCharacters) return;
  Matrix4 root;
  // PoseCharacter can return without writing the root, so it needs a defined value beforehand.
  Matrix4Identity(&root);
  g_CompressedKeyCharacter = &s->owner->keyCharacter;
  Replay::PoseCharacter(s->channels, s->owner->characterNumber, &root, time);
  // Axes are made orthonormal before the scales go in, and the inverses are taken from the scaled
  // matrices with the same three factors, so each pair stays matched.
  Matrix4Orthonormalize(&root);
  s->orientation = root;
  s->headingMatrix = root;
  Matrix4ScaleAxes(&s->orientation, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Matrix4ScaleAxes(&s->headingMatrix, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Matrix4InverseScaled(&s->orientation, &s->worldToLocal, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Matrix4InverseScaled(&s->headingMatrix, &s->headingInverse, s->horizontalScale, s->verticalScale, s->horizontalScale);
  s->position = Vec3{root.m[12], root.m[13], root.m[14]};
  Matrix m{};
  EngineMatrixSet(&m, s->orientation);
  RwFrameMatrixApply(RpClumpFrameGet(s->owner->clump), &m, RwCombineReplace);
  AnimChannel::MatricesUpdate(s->output);
  for (int b = 0; b < s->owner->boneCount; ++b) GetBoneMatrix(s, b);
}

// ---- Control ----

void ReplayControl::Reset() {
  active = 0;
  step = frontEnd ? 0.0f : 0.033f;
  if (frontEnd) recordingStarted = 0;
}

void ReplayControl::StartRecording(int frames) {
  Replay::StartRecording(frames);
  // Set after the call because starting may run Init, whose Reset clears this flag in the front
  // end.
  recordingStarted = 1;
}

// Tests s_live and not active, so repeating a request does not swap twice. The flag changes before
// the swap because the swap recomputes the time range through Read, which depends on both; either
// way that reads the first recording.
void ReplayControl::SetActive(int on) {
  if (on && Replay::s_live == 0) {
    active = 1;
    Replay::SwapRecordings();
  } else if (!on && Replay::s_live != 0) {
    active = 0;
    Replay::SwapRecordings();
  }
}

namespace {
// Above 0.97 the clock moves a full 0.033 and snaps to a recorded frame, so a speed of 2 plays no
// faster than 1. Slower speeds blend between frames: 0.5 moves 0.0165. Recording is stopped first
// so that play-back cannot overwrite the ring.
void Play(float speed, float sign) {
  Replay::s_counter = 0;
  if (speed > 0.97f) {
    Replay::AdvanceClock(1, sign * 0.033f);
  } else {
    Replay::AdvanceClock(0, sign * 0.033f * speed);
  }
  Replay::PoseAll();
}
}  // namespace

void ReplayControl::PlayForward(float speed) { Play(speed, 1.0f); }
void ReplayControl::PlayBackward(float speed) { Play(speed, -1.0f); }

// Moves by any signed amount, always blending between frames. A zero dt poses the characters again
// from the frames already sought.
void ReplayControl::StepTime(float dt) {
  Replay::s_counter = 0;
  Replay::AdvanceClock(0, dt);
  Replay::PoseAll();
}
