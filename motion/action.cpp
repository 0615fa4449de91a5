/*
 * Starts animations on a skeleton and decides when the play counts as over. RowPlayToEnd starts a
 * row's animation and arms the end record; PlainStep then asks DoneBool and, on a yes, calls the
 * callback with the owner and passes its result on. The end record holds plain pointers, so the
 * skeleton and the mark must stay valid while DoneBool can still read them.
 */
#include "motion/action.h"

#include "core/data.h"
#include "models/anim_man.h"
#include "motion/action_table.h"

void ActionEnd::Clear(ActionEnd* e) {
    e->skeleton = nullptr;
    e->animation = -1;
    e->database = 0;
    e->mark = nullptr;
    e->armed = 0;
}

void ActionEnd::Arm(ActionEnd* e, Kinematics* skeleton, const TagPrediction* mark, int animation, int database) {
    e->skeleton = skeleton;
    e->mark = mark;
    e->animation = animation;
    e->database = database;
    e->armed = 1;
}

int SkelPlayCompleted(const Kinematics* k) {
    return (k->skel.stateFlags & SKEL_HOLD) && k->skel.stopTime < 0.0f ? 1 : 0;
}

int SkelPlayNearEnd(const Kinematics* k) {
    const AnimSkel& s = k->skel;
    if (s.stateFlags & SKEL_MODES) {
        return 0;
    }
    const float t = AnimSkel::GetAnimTime(&s);
    if (t < 0.0f) {
        return 0;
    }
    int anim = -1;
    int db = 0;
    if (!AnimSkel::GetCurrentAnimId(&s, &anim, &db)) {
        return 0;
    }
    const FileInfo* info = AnimMan::GetFileInfo(anim, db);
    const AnimWrap* slot = AnimMan::GetAnimSlot(anim, db);
    if (!info || !slot || !slot->anim) {
        return 0;
    }
    // The lead-out brings the end forward: with a duration of 2.0 and a lead of 0.25 the answer is
    // 1 from 1.75 on.
    return t >= slot->anim->duration - info->exitLead ? 1 : 0;
}

// The tests run in order: replacement of the watched animation, then the mark, then the end of the
// play. A set mark decides alone, so the play's own end is not looked at while there is one.
int ActionEnd::DoneBool(const ActionEnd* e) {
    const Kinematics* k = e->skeleton;
    if (!k) {
        return 0;
    }
    if (e->animation != -1 && k->skel.blendWeight == 0.0f &&
        !AnimSkel::IsPlayingAnim(&k->skel, e->animation, e->database, 4)) {
        return 1;
    }
    if (e->mark) {
        return e->mark->tagTime <= AnimSkel::GetAnimTime(&k->skel) ? 1 : 0;
    }
    const bool ended = SkelPlayCompleted(k) || (e->armed && SkelPlayNearEnd(k));
    // Without the no-loop bit a finished play does not count as an end here.
    return ended && (k->skel.stateFlags & SKEL_NO_LOOP) ? 1 : 0;
}

void CAction::Init() {
    skeleton = nullptr;
    owner = nullptr;
    doneCallback = nullptr;
    target = Vec3{0.0f, 0.0f, 0.0f};
    heading = 0.0f;
    // This leaves the end without a skeleton, so PlainStep returns 0 until the end is armed again.
    ActionEnd::Clear(&end);
    cpuControlled = 0;
}

int32_t CAction::PlainStep() {
    if (ActionEnd::DoneBool(&end)) {
        return doneCallback ? doneCallback(owner) : 0;
    }
    return 0;
}

void CAction::RowPlayToEnd(const ActionRow* row) {
    if (row) {
        ActionPlay(skeleton, row->animation, 0);
    }
    // No mark and id -1 switch off the first two tests of DoneBool, leaving the end of the play.
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void SkeletonPlaceAt(Kinematics* skeleton, const Vec3& point) {
    Vec4 p;
    Vec4FromVec3(&p, &point);
    p.w = 1.0f;
    SkeletonPosSet(skeleton, &p);
}

float AnimDurationGet(const Kinematics* k, int animation, int database) {
    if (animation < 0 || !SkelAnimatedBool(k)) {
        return 0.0f;
    }
    const AnimWrap* slot = AnimMan::GetAnimSlot(animation, database);
    if (!slot) {
        return 0.0f;
    }
    MY_ASSERT(slot->anim != nullptr);
    return slot->anim->duration;
}

int SkelAnimatedBool(const Kinematics* k) { return k->Animated() ? 1 : 0; }

TagPrediction* TagPredict(TagPrediction* out, Kinematics* k, int tag, int animation, int database) {
    if (SkelAnimatedBool(k)) {
        return Kinematics::PredictAnimTag(out, k, tag, animation, database, -1.0f);
    }
    *out = TagPrediction{};
    // TagRequired reads body point -1 as a tag that was not found.
    out->bodyPoint = -1;
    out->tagTime = out->tagTime2 = -1.0f;
    return out;
}

void TagRequired(const TagPrediction& p, const Kinematics* k) { MY_ASSERT(p.bodyPoint != -1 || !SkelAnimatedBool(k)); }

void ActionPlay(Kinematics* k, int animation, int database) {
    if (SkelAnimatedBool(k)) {
        AnimMan::PlayAnim(&k->skel, animation, database, -1.0f);
    }
}

void SkelFlagSet(Kinematics* k, uint32_t bits, bool on) {
    if (on) {
        k->skel.stateFlags |= bits;
    } else {
        k->skel.stateFlags &= ~bits;
    }
}
