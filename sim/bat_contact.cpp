/*
 * Decides whether a swing or bunt meets the pitch and turns the meeting into a launch velocity and
 * contact matrix. For a swing, SwingResolve has TimingTest intersect the bat's sweep with the
 * sampled ball path, passes the resulting timing fraction to HitModel for angles and a speed
 * factor, and Apply converts those into a velocity. A bunt skips the timing step and goes from
 * BuntModel to Apply. SwingPlaneSet must have supplied the swing window before TimingTest can
 * succeed. Test presets replace the computed launch inside Apply, which also saves the last launch
 * for replay.
 */
#include "sim/bat_contact.h"
#include "core/game_events.h"

#include <cmath>
#include <cstring>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/program.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/ball_path.h"
#include "sim/bat_timing.h"
#include "sim/contest_bat_contact.h"

float BatContact::maxSpeed = 168.67f;

namespace {

constexpr float kDegToRad = 0.017453292f;

// A fresh uniform number in [0, 1) from the platform generator.
float Uniform() { return static_cast<float>(plat::Rand()) / 2147483648.0f; }

// The mean of five draws of a * u + b.
float MeanOfFive(float a, float b) {
    // Averaging bunches results around a / 2 + b without widening the range: 16.875 and -8.4375
    // give values centred on 0 and within 8.4375 either way. Each call uses up five random
    // numbers.
    float sum = 0.0f;
    for (int i = 0; i < 5; ++i) sum += a * Uniform() + b;
    return sum / 5.0f;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Linear interpolation with no clamping, so an x outside x0..x1 extrapolates. x0 and x1 must
// differ.
float Line(float x, float x0, float y0, float x1, float y1) { return y0 + (x - x0) * (y1 - y0) / (x1 - x0); }

// Elements 12 to 14 hold the translation; the rest of the matrix is left as the caller set it.
void MatrixPositionSet(Matrix4* m, const Vec3& p, float w) {
    m->m[12] = p.x;
    m->m[13] = p.y;
    m->m[14] = p.z;
    m->m[15] = w;
}

// Row kind - 1 belongs to preset kind, since kind 0 means no preset. Negative z points out into
// the field, the same way Apply sends a ball with both angles at 0.
constexpr float kPresetVelocity[BatContact::kPresetCount][3] = {
    {10, -20, -135},
    {-20, -30, -90},
    {0, 80, -150},
    {0, -10, -30},
    {25, -10, -30},
    {-11.9111f, -19.9274f, -198.648f},
    {-111.4805f, 106.073f, -127.7522f},
    {-115.7847f, 33.4247f, -159.6142f},
    {133.6393f, 32.3196f, -145.2445f},
    {-109.1573f, 28.2688f, -165.1834f},
    {79.8615f, 138.6201f, -120.0275f},
    {106.9002f, 21.8627f, -167.6138f},
    {-2.3542f, 30.183f, -197.6953f},
    {86.6142f, 19.0622f, -106.9942f},
    {-115.8564f, 18.4084f, -161.9828f},
    {-99.2667f, 110.2759f, -134.1094f},
    {115.2261f, 8.6733f, -163.2413f},
    {119.8851f, 32.4674f, -156.7591f},
    {109.3038f, 20.7932f, -166.1936f},
};

// Start matrices of the test launches: kind 1 from a low contact over the plate, every
// other kind from the middle of the strike zone.
const Matrix4 kPresetLow = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.5f, 63.0f, 0}};
const Matrix4 kPresetMiddle = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 3.0f, 62.0f, 0}};

}  // namespace

// maxSpeed is static, so clearing one object puts the top speed back to its default for every
// BatContact.
void BatContact::Clear() {
    manager = nullptr;
    swingStart = swingEnd = tolerance = 0.0f;
    contactOffset = contactTime = 0.0f;
    launchVelocity = contactPoint = Vec3{0, 0, 0};
    Matrix4Identity(&contactMatrix);
    Matrix4Identity(&savedMatrix);
    savedPoint = savedVelocity = Vec3{0, 0, 0};
    presetKind = 0;
    side = 0;
    for (Vec3& q : quad) q = Vec3{0, 0, 0};
    contactPosition = Vec3{0, 0, 0};
    quadFarZ = quadNearZ = 0.0f;
    quadValid = 0;
    maxSpeed = 168.67f;
}

// Kinds outside 1..kPresetCount give a zero velocity rather than reading past the table.
Vec3 BatContact::PresetVelocity(int kind) {
    if (kind < 1 || kind > kPresetCount) return Vec3{0, 0, 0};
    const float* v = kPresetVelocity[kind - 1];
    return Vec3{v[0], v[1], v[2]};
}

const Matrix4& BatContact::PresetMatrix(int kind) { return kind == 1 ? kPresetLow : kPresetMiddle; }

// ---- The swing quad ----------------------------------------------------------------------

void BatContact::SwingPlaneSet(CBallManager* bm, int sideArg, float start, float end, float tol, float a, float b) {
    // The manager has to be stored before PlaneCompute runs, which reads the strike zone through
    // it and does nothing when it is null.
    manager = bm;
    swingStart = start;
    swingEnd = end;
    tolerance = tol;
    side = sideArg;
    PlaneCompute(sideArg, a, b);
}

// Builds the area the bat sweeps, from the strike zone centre and half sizes. Input a slides it
// sideways by -0.8 to 0.8 as a goes from 0 to 1, with 0.5 leaving it centred; b picks the height,
// 0 being the bottom of the zone and 1 the top.
void BatContact::PlaneCompute(int sideFlag, float a, float b) {
    if (!manager) return;
    const BallTrack& zone = manager->strikeZone;
    const Vec3 k = zone.centre;
    const float w = std::fabs(k.x - zone.upper.x);
    const float h = std::fabs(k.y - zone.upper.y);
    const float shift = 1.6f * a - 0.8f;
    const float y = k.y - h + 2.0f * h * b;
    Vec3 p1{k.x - w + shift, y, k.z};
    Vec3 p2{k.x + w + shift, y, k.z};
    // Swapping the ends moves the deeper end of the sweep, 2 units either way in z instead of 1,
    // to the other side of the plate.
    if (sideFlag) {
        const Vec3 t = p1;
        p1 = p2;
        p2 = t;
    }
    quad[0] = Vec3{p1.x, p1.y, p1.z + 1.0f};
    quad[1] = Vec3{p2.x, p2.y, p2.z + 2.0f};
    quad[2] = Vec3{p1.x, p1.y, p1.z - 1.0f};
    quad[3] = Vec3{p2.x, p2.y, p2.z - 2.0f};
    // The second end is the deeper one, so its z values bound the whole quad: a zone centre at z =
    // 60 gives 58 and 62.
    quadFarZ = std::fmax(quad[1].z, quad[3].z);
    quadNearZ = std::fmin(quad[1].z, quad[3].z);
    quadValid = 1;
}

// ---- Timing ------------------------------------------------------------------------------

int BatContact::TimingTest(CBallManager* bm, int sideFlag, float* f) {
    // Finds when bat and ball meet and returns 1 if that falls inside the swing window plus
    // tolerance. On success f is 0 at the window's start and 1 at its end. A near miss sets f
    // outside 0..1, while the other early returns leave it untouched, so the caller must
    // initialise it.
    manager = bm;
    const BatTiming& bt = bm->batTiming;
    PlaneCompute(sideFlag, bt.aimX, bt.aimY);
    if (!(bm->flags & STATE_IN_PITCH)) return 0;
    Matrix4Identity(&contactMatrix);

    BallPath* path = bm->Path();
    if (!path) return 0;
    const BallPathSample* a = nullptr;
    const BallPathSample* b = nullptr;
    // The count is limited to the sample array's bounds before it is used as an index.
    const int count = path->count < 0 ? 0 : (path->count > kPathSamples ? kPathSamples : path->count);
    // The ball travels towards larger z. Sample a is the last one before the quad and b, found
    // below, the first at or past its far edge, so the pair spans the crossing. If the very first
    // sample is already past the near edge, a stays null and the test fails.
    for (int i = 0; i < count; ++i) {
        if (path->samples[i].position.z >= quadNearZ) {
            if (i > 0) a = &path->samples[i - 1];
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (path->samples[i].position.z >= quadFarZ) {
            b = &path->samples[i];
            break;
        }
    }
    // These two checks also protect the divisions below by the sample interval, the quad's width
    // and the swing's length.
    if (!a || !b || b->time <= a->time) return 0;
    if (quad[0].x == quad[1].x || swingStart == swingEnd) return 0;

    // How far along the bat the ball crosses, which sets the depth swept there: at u = 0.5 the
    // front and back are 3 units apart, so a 0.1 long swing gives a bat speed of 30.
    const float u = (a->position.x - quad[0].x) / (quad[1].x - quad[0].x);
    const float frontZ = quad[0].z + (quad[1].z - quad[0].z) * u;
    const float backZ = quad[2].z + (quad[3].z - quad[2].z) * u;
    const float batSpeed = std::fabs(frontZ - backZ) / (swingEnd - swingStart);
    const float ballSpeed = std::fabs(a->position.z - b->position.z) / (b->time - a->time);

    Vec3 p;
    // Takes the ball's position at the moment the swing starts. Bat and ball then close on each
    // other, so their speeds add: a gap of 7.5 with speeds 30 and 120 is closed 0.05 after
    // swingStart.
    bm->PathPosAt(&p, bm->pathTime + kSampleLead + swingStart);
    float c = swingStart + (frontZ - p.z) / (batSpeed + ballSpeed);
    contactOffset = c;
    contactTime = bm->pathTime + kSampleLead + c;

    // The ball was already by. With a window of 0.10 to 0.20, a tolerance of 0.02 and c = 0.05, f
    // becomes -0.17, and the negative sign grades as passed.
    if (c < swingStart - tolerance) {
        *f = -(swingEnd + tolerance - c);
        return 0;
    }
    // The bat is through before the ball arrives. In the same window c = 0.25 gives f = 1.17; the
    // added 1 keeps f above 1, which grades as missed.
    if (c > swingEnd + tolerance) {
        *f = c - (swingStart - tolerance) + 1.0f;
        return 0;
    }
    // A meeting within the tolerance counts as one at the window's edge, and contactTime moves by
    // the same amount so that the contact position matches. For c = 0.21 and an end of 0.20,
    // contactTime drops by 0.01 and f is 1.
    const float clamped = Clamp(c, swingStart, swingEnd);
    contactTime += clamped - c;
    contactOffset = clamped;
    bm->PathPosAt(&contactPosition, contactTime);
    *f = (clamped - swingStart) / (swingEnd - swingStart);
    return 1;
}

// The tests run from the outside in, so order matters. The limits 0.25 and 0.75 themselves count
// as on time, 0 as late and 1 as early.
int BatContact::GradeFromFraction(float f) {
    if (f > 1.0f) return SWING_GRADE_MISSED;
    if (f > 0.75f) return SWING_GRADE_EARLY;
    if (f < 0.0f) return SWING_GRADE_PASSED;
    if (f < 0.25f) return SWING_GRADE_LATE;
    return SWING_GRADE_ON_TIME;
}

// Runs a whole swing and posts its grade whether or not the ball is hit. The grade rates timing
// alone, so a well timed swing that HitModel rejects can still be graded on time.
int BatContact::SwingResolve(CBallManager* bm, int sideFlag) {
    bm->contactAccepted = 0;
    // Stays at -1, graded as passed, if TimingTest fails without writing f. Outside a pitch it is
    // replaced by 2, graded as missed.
    float f = -1.0f;
    if (TimingTest(bm, sideFlag, &f)) {
        float h, v, s;
        if (bm->batTiming.HitModel(sideFlag, f, contactPosition, &h, &v, &s)) {
            bm->contactAccepted = 1;
            Apply(h, v, s);
        }
    } else if (!(bm->flags & STATE_IN_PITCH)) {
        f = 2.0f;
    }
    SwingGradeEvent event{0, GradeFromFraction(f)};
    EventMan::Post(EVENT_SWING, &event, 0);
    // A fixed launch counts as contact even when the timing or the hit model refused it; Apply has
    // not run in that case, so the launch fields keep their earlier values.
    if (bm->fixedLaunch) bm->contactAccepted = 1;
    return bm->contactAccepted;
}

int BatContact::BuntResolve(CBallManager* bm, float t) {
    manager = bm;
    float h, v, s;
    bm->contactAccepted = bm->batTiming.BuntModel(bm->targetPoint, &h, &v, &s);
    // h, v and s are set only when BuntModel accepts. The matrix is rebuilt after Apply because
    // Apply places it at contactPosition, which belongs to the swing path, while a bunt is met at
    // targetPoint.
    if (bm->contactAccepted) {
        Apply(h, v, s);
        contactTime = t;
        Matrix4Identity(&contactMatrix);
        MatrixPositionSet(&contactMatrix, bm->targetPoint, 1.0f);
    }
    return bm->contactAccepted;
}

// ---- The launch --------------------------------------------------------------------------

void BatContact::Apply(float horizontal, float vertical, float speedFactor) {
    // Past 90 degrees the cosine turns negative and would flip x as well as z. Negating the
    // horizontal angle keeps the ball on its own side while it goes backwards.
    if (vertical > 90.0f || vertical < -90.0f) horizontal = -horizontal;
    const float hr = horizontal * kDegToRad;
    const float vr = vertical * kDegToRad;
    // Factor 0 still gives a speed of 10 and factor 1 gives maxSpeed; at the default top speed,
    // 0.5 gives about 89.3.
    const float speed = 10.0f + (maxSpeed - 10.0f) * speedFactor;
    launchVelocity = Vec3{-std::cos(vr) * std::sin(hr) * speed, std::sin(vr) * speed, -std::cos(vr) * std::cos(hr) * speed};
    contactPoint = Vec3{0, 0, 0};
    Matrix4Identity(&contactMatrix);
    MatrixPositionSet(&contactMatrix, contactPosition, 0.0f);
    // A preset in the table overrides the computed launch, and a kind above the table replays the
    // saved one.
    if (presetKind >= 1 && presetKind <= kPresetCount) {
        launchVelocity = PresetVelocity(presetKind);
        contactMatrix = PresetMatrix(presetKind);
    } else if (presetKind > kPresetCount) {
        launchVelocity = savedVelocity;
        contactMatrix = savedMatrix;
        contactPoint = savedPoint;
    }
    // Saving comes last so that a preset launch can be replayed too, and a replay saves itself
    // unchanged.
    savedMatrix = contactMatrix;
    savedPoint = contactPoint;
    savedVelocity = launchVelocity;
}

// The kind persists, so later Apply calls keep using the preset until a kind of 0 or less is
// given. That call leaves the current launch fields alone.
void BatContact::PresetApply(int kind) {
    if (kind <= 0) {
        presetKind = 0;
        return;
    }
    presetKind = kind;
    if (kind <= kPresetCount) {
        launchVelocity = PresetVelocity(kind);
        contactMatrix = PresetMatrix(kind);
        contactPoint = Vec3{0, 0, 0};
    } else {
        launchVelocity = savedVelocity;
        contactMatrix = savedMatrix;
        contactPoint = savedPoint;
    }
}

// ---- The hit and bunt models ---------------------------------------------------------------

namespace {

// The cursor rectangle (scaled) and its margin band.
struct CursorBox {
    float left, right, bottom, top;  // the rectangle
    float m;                         // the band around it
};

// A contest draw from the platform generator the match's models draw from.
float ContestUniformDraw(float a, float b, void*) { return a + (b - a) * Uniform(); }

CursorBox CursorBoxOf(const BatTiming& bt, float margin) {
    const float hw = bt.cursorWidth / 2.0f * bt.cursorScale;
    const float hh = bt.cursorHeight / 2.0f * bt.cursorScale;
    return CursorBox{bt.cursorPos.x - hw, bt.cursorPos.x + hw, bt.cursorPos.y - hh, bt.cursorPos.y + hh, margin};
}

}  // namespace

// Adds up the speed factor from power, direction, timing, height and stamina. The result is not
// limited here; HitModel does that after adding its jitter.
float HitSpeedFactorBase(float power, float h, float v, float f, int sideFlag, int bothRight, int powerSwing,
                         float stamina) {
    // Power 70 gives 0.85. Ratings outside 40..100 continue along the same line.
    float s = Line(power, 40.0f, 0.7f, 100.0f, 1.0f);
    if (!bothRight) {
        // Direction costs up to a fifth of the speed within 55 degrees, and which way is favoured
        // mirrors with the side.
        s *= sideFlag ? Line(h, -55.0f, 1.0f, 55.0f, 0.8f) : Line(h, -55.0f, 0.8f, 55.0f, 1.0f);
    }
    // The outer tenth at either end of the timing window loses up to 5 percent.
    if (f > 0.9f) {
        s *= Line(f, 0.9f, 1.0f, 1.0f, 0.95f);
    } else if (f < 0.1f) {
        s *= Line(f, 0.1f, 1.0f, 0.0f, 0.95f);
    }
    if (v < -40.0f) {
        s += -0.2f * Uniform() - 0.2f;
    } else if (v < 10.0f) {
        s += Line(v, -40.0f, -0.348f, 0.0f, -0.13f);
    } else if (v > 10.0f && v < 40.0f) {
        s += Line(v, 10.0f, -0.13f, 40.0f, 0.0f);
    } else if (v >= 40.0f) {
        s += Line(v, 40.0f, 0.0f, 112.5f, -0.565f);
    }
    if (bothRight || powerSwing) s += 0.02f;
    // A tiring pitcher helps the batter: stamina 35 adds 0.02, and 70 or more adds nothing.
    if (stamina < 70.0f) s += Line(stamina, 0.0f, 0.04f, 70.0f, 0.0f);
    return s;
}

// Turns a timed contact into angles and a speed factor. It returns 0 for no hit and then leaves
// the outputs unwritten.
int BatTiming::HitModel(int sideFlag, float f, const Vec3& p, float* hOut, float* vOut, float* sOut) {
    BatMatchView* view = View();
    if (g_program == kProgramContest) {
        // Batting practice: the ball across the strike zone (widened by the margin) is met,
        // and where it goes depends on the timing, the side and the entrant's power only.
        if (!manager) return 0;
        const BallTrack& zone = manager->strikeZone;
        PlayerRecord* batter = LowMem_Player(view->BatterIdGet());
        const int power = batter ? PlayerRecord::RatingGroupAAdd(batter->Ratings(), 1, 0) : 40;
        const ContestSwing swing{.across = p.x,
                                 .zoneLeft = zone.lower.x,
                                 .zoneRight = zone.upper.x,
                                 .ballSize = cursorMargin,
                                 .sideFlag = sideFlag,
                                 .timing = f,
                                 .power = power,
                                 .cap = maxSpeedFactor};
        ContestHit hit{};
        if (!ContestHitResult(swing, &ContestUniformDraw, nullptr, &hit)) return 0;
        *hOut = hit.horizontal;
        *vOut = hit.vertical;
        *sOut = hit.launch;
        return 1;
    }
    // The range check comes first so that SideHumanBool is not asked about a side other than 0 or
    // 1.
    const int human = battingSide >= 0 && battingSide <= 1 && view->SideHumanBool(battingSide);
    const int bothRight = BothGuessesRightBool();

    uint16_t bits = 0;
    if (human) {
        bits = HumanAimBits();
    } else if (!view->BatterAimGet(0, &bits)) {
        return 0;
    }

    float h = 0.0f, v = 0.0f;
    const int cursorMode = human && CursorOptionBool() && !bothRight;
    int wideSpread = cursorMode;
    if (cursorMode) {
        const CursorBox box = CursorBoxOf(*this, cursorMargin / 2.0f);
        const float expLeft = box.left - box.m, expRight = box.right + box.m;
        // Rejecting balls outside the box also rules out a zero width, which the next line divides
        // by.
        if (p.x < expLeft || p.x >= expRight) return 0;
        const float g = (p.x - expRight) / (expLeft - expRight);
        // The ball's place across the box sets the direction, from 22.5 at the left edge to -22.5
        // at the right, before the random part.
        h = 45.0f * g - 22.5f + MeanOfFive(16.875f, -8.4375f);
        if (p.y >= box.bottom && p.y <= box.top) {
            const float k = (p.y - box.bottom) / (box.top - box.bottom);
            // Meeting the ball at the box's middle gives a level hit; a quarter of the way up
            // gives -25 and three quarters gives 20.
            v = k < 0.5f ? 100.0f * k - 50.0f : 80.0f * k - 40.0f;
        } else if (p.y > box.top && p.y <= box.top + box.m) {
            v = 40.0f + (p.y - box.top) / box.m * (powerSwing ? 50.0f : 72.5f);
        } else if (p.y < box.bottom && p.y >= box.bottom - box.m) {
            v = 25.0f * (p.y - (box.bottom - box.m)) / box.m - 65.0f;
        } else {
            return 0;
        }
        if (p.x < box.left || p.x > box.right) view->PadRumble(battingSide);
    } else {
        if (!manager) return 0;
        const BallTrack& zone = manager->strikeZone;
        const float expLeft = zone.lower.x - cursorMargin, expRight = zone.upper.x + cursorMargin;
        const float expBottom = zone.lower.y - cursorMargin, expTop = zone.upper.y + cursorMargin;
        if (p.x < expLeft || p.x >= expRight || p.y < expBottom || p.y >= expTop) return 0;
        // Beyond the sides of the zone a human's chance of contact falls evenly from 1 at the edge
        // to 0 at the margin's end, so halfway out it is 0.5. Other batters skip this draw.
        if (human && p.x < zone.lower.x) {
            if (!(Uniform() < (p.x - expLeft) / (zone.lower.x - expLeft))) return 0;
        } else if (human && p.x > zone.upper.x) {
            if (!(Uniform() < 1.0f - (p.x - zone.upper.x) / (expRight - zone.upper.x))) return 0;
        }
        h = 30.0f * Uniform() - 15.0f;
        v = human ? 67.5f * Uniform() : 42.0f * Uniform() - 2.0f;
        // The aim bits are applied in order, so down replaces the height set by up, while left and
        // right shift the direction and cancel if both are set.
        if (bits & kPadUp) {
            v = bothRight && DifficultyGet() != 0 ? 39.375f * Uniform() + 16.875f : 45.0f * Uniform() + 22.5f;
        }
        if (bits & kPadDown) v = 65.0f * Uniform() - 65.0f;
        if (bits & kPadLeft) h += 33.75f;
        if (bits & kPadRight) h -= 33.75f;
        if (!human && (bits & 0x4)) v = 15.0f * Uniform() + 30.0f;
        // With no aim held, a human's direction depends more on timing, and the height is drawn
        // from a broad range.
        if (human && bits == 0) {
            wideSpread = 1;
            h += 11.25f;
            if (bothRight) {
                v = 40.0f * Uniform() + 20.0f;
            } else {
                v = powerSwing ? MeanOfFive(132.5f, -20.0f) : MeanOfFive(152.5f, -40.0f);
            }
        }
    }

    // Timing steers the ball: at f = 0.75 the wide spread turns it 22.5 degrees and the narrow one
    // 7.5, mirrored by side.
    const float spread = wideSpread ? 90.0f * f - 45.0f : 30.0f * f - 15.0f;
    h = sideFlag ? h - spread : h + spread;
    if (!human && view->OppositeFieldBool()) {
        // Replaces the direction worked out so far, with magnitudes of 45 to 55 degrees.
        h = f < 0.5f ? 10.0f * f + 45.0f : -45.0f - 10.0f * f;
        if (sideFlag) h = -h;
    }
    v = Clamp(v, -65.0f, 112.5f);
    h = Clamp(h, -55.0f, 100.0f);

    PlayerRecord* batter = LowMem_Player(view->BatterIdGet());
    const float power = batter ? static_cast<float>(PlayerRecord::RatingGroupAAdd(batter->Ratings(), 1, 0)) : 40.0f;
    float stamina = 100.0f;
    if (!view->PitcherStaminaGet(&stamina)) stamina = 100.0f;
    float s = HitSpeedFactorBase(power, h, v, f, sideFlag, bothRight, powerSwing, stamina);
    (void)Uniform();
    // The draw discarded just before this still advances the generator, so removing it would
    // change the random numbers that follow.
    s += bothRight ? 0.01f * Uniform() : 0.04f * Uniform() - 0.02f;

    if (s > maxSpeedFactor) s = maxSpeedFactor;
    // The floor is applied after the cap, so 0.1 wins if the cap is lower.
    if (s < 0.1f) s = 0.1f;
    *hOut = h;
    *vOut = v;
    *sOut = s;
    return 1;
}

// Works like HitModel but takes no timing, and checks the sideways reach against the cursor box in
// both aiming modes.
int BatTiming::BuntModel(const Vec3& t, float* hOut, float* vOut, float* sOut) {
    BatMatchView* view = View();
    const int human = battingSide >= 0 && battingSide <= 1 && view->SideHumanBool(battingSide);
    uint16_t bits = 0;
    if (human) {
        bits = HumanAimBits();
    } else if (!view->BatterAimGet(1, &bits)) {
        return 0;
    }

    const CursorBox box = CursorBoxOf(*this, cursorMargin / 2.0f);
    const float expLeft = box.left - box.m, expRight = box.right + box.m;
    if (t.x < expLeft || t.x >= expRight) return 0;
    const float g = (t.x - expRight) / (expLeft - expRight);
    float h = MeanOfFive(16.875f, -8.4375f);
    float v, s;

    // The contest's bunt takes its angles from the aim alone, whatever the cursor option.
    if (human && CursorOptionBool() && !cursorLock && g_program != kProgramContest) {
        h = 94.0f * g - 47.0f + MeanOfFive(16.875f, -8.4375f);
        // The vertical band is half as deep as the sideways one, which uses cursorMargin / 2.
        const float m = cursorMargin / 4.0f;
        if (t.y >= box.bottom && t.y <= box.top) {
            v = 45.0f * (t.y - box.bottom) / (box.top - box.bottom) - 45.0f;
        } else if (t.y > box.top && t.y <= box.top + m) {
            v = 25.0f * (t.y - box.top) / m;
        } else if (t.y < box.bottom && t.y >= box.bottom - m) {
            v = -67.5f * (box.bottom - t.y) / m;
        } else {
            return 0;
        }
        s = MeanOfFive(0.2f, 0.05f);
    } else {
        v = 35.0f * Uniform() - 5.0f;
        if (bits & kPadUp) v = 20.0f * Uniform() + 10.0f;
        if (bits & kPadDown) v = 5.625f * Uniform() - 5.625f;
        if (bits & kPadLeft) h += 33.75f;
        if (bits & kPadRight) h -= 33.75f;
        // Without any aim the direction is redrawn over a wider range, up to 33.75 degrees either
        // way.
        if (bits == 0) {
            h = 67.5f * Uniform() - 33.75f;
            v = 35.0f * Uniform() - 5.0f;
        }
        // Draws reach 0.4 but the final clamp stops at 0.25, so about half of these bunts leave at
        // that top factor.
        s = 0.3f * Uniform() + 0.1f;
    }
    *hOut = h;
    *vOut = Clamp(v, -67.7f, 112.5f);
    *sOut = Clamp(s, 0.05f, 0.25f);
    return 1;
}
