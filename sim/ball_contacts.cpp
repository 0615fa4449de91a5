/*
 * Finds where moving bodies meet the ground, the stadium mesh and a net, then answers with
 * impulses and position corrections. DetectContacts empties the shared contact pool and tests each
 * awake body's step from its current to its next state; each contact found comes from that pool
 * and is listed on its body. ResolveContacts and PushOut read those lists, so detection has to run
 * first. Both change the next state only. Depth is zero or negative, and more negative means
 * deeper. The world's collisionState gathers the highest state its bodies reached.
 */
#include "sim/ball_contacts.h"

#include <cmath>

#include "core/data.h"
#include "sim/ball_field.h"
#include "sim/vec_ops.h"
#include "sim/stadium_collision.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/userdata/rpusrdat.h"

RpWorldObj* BallStadiumWorld() { return StadiumCollisionWorld(); }

namespace {

// Thickness of the contact layer: a ground contact starts within this height above the surface and
// counts as sinking only when it is more than this far below it.
constexpr float kSkin = 0.001f;
constexpr float kStadiumRadius = 65.0f;  // no stadium tests inside this distance of the centre
constexpr float kDegToRad = 0.017453292f;

// Overwrites the body's state even with a lower one, while the world's state can only rise.
// Callers that might lower a body's state must check first, as NetTest does.
void StateRaise(PhysicsWorld* w, RigidBody* b, int state) {
    b->collisionState = state;
    if (state > w->collisionState) w->collisionState = state;
}

Vec3 FromColl(const Vector3& v) { return Vec3{v.x, v.y, v.z}; }
Vector3 ToColl(const Vec3& v) { return Vector3{v.x, v.y, v.z}; }

// Handed to the triangle callbacks through their untyped data pointer; p1 is the ball's centre at
// the end of the step.
struct SphereVisit {
    PhysicsWorld* world;
    RigidBody* body;
    Vec3 p1;
};

// The material is looked up by triangle index in the sector's first user data array. A sector
// without one gives 0, for which ContactImpulse uses the body's plain restitution.
int TriangleMaterial(RpWorldSectorObj* sector, const RpCollTriangle* tri) {
    RpUserDataArrayObj* ids = RpUserDataSectorArrayGet(sector, 0);
    return ids ? RpUserDataArrayIntGet(ids, tri->index) : 0;
}

// Level floors near the ground are the ground test's; downward faces and surfaces the
// ball passes through make no contact.
bool TriangleSkipped(const RpCollTriangle* tri, int material) {
    if (tri->normal.y == 1.0f && tri->point.y < 1.0f) return true;
    if (tri->normal.y < -0.2f) return true;
    return material == kMaterialPassThrough;
}

// Uses collisionState as a plain "something was crossed" flag. SphereTest reads it and sets it
// back before the real tests.
RpCollTriangle* TrackHit(RpCollPrimitive*, RpWorldSectorObj* sector, RpCollTriangle* tri, void* data, float) {
    auto* v = static_cast<SphereVisit*>(data);
    if (TriangleSkipped(tri, TriangleMaterial(sector, tri))) return tri;
    v->body->collisionState = COLLISION_TOUCHING;
    return tri;
}

// Fills a stadium contact for the triangle; null when the pool is exhausted.
PhysicsContact* StadiumContact(SphereVisit* v, RpWorldSectorObj* sector, RpCollTriangle* tri, int material) {
    PhysicsContact* k = v->world->ContactTake();
    if (!k) return nullptr;
    RigidBody* b = v->body;
    const BodyState& next = b->Next();
    Vec3 n = FromColl(tri->normal);
    k->body = b;
    k->other = nullptr;
    k->vertex = -1;
    k->material = material;
    k->normal = n;
    // The point of the ball's surface that faces the triangle at the end of the step, not the
    // place where the path crossed it.
    k->point = VSub(v->p1, VScale(n, b->radius));
    // Velocity of that surface point, so spin counts as well as the centre's motion.
    k->relativeVelocity = VAdd(next.velocity, VCross(next.angularVelocity, VSub(k->point, v->p1)));
    (void)sector;
    return k;
}

void StadiumContactKeep(SphereVisit* v, PhysicsContact* k, bool sinking) {
    RigidBody* b = v->body;
    int state = sinking && !v->world->penetrationAllowed ? COLLISION_SINKING : COLLISION_TOUCHING;
    b->collisionState = state;  // the last contact's state, not the highest
    // A full list drops the contact; its pool record stays used.
    b->ContactAdd(k);
}

RpCollTriangle* LineHit(RpCollPrimitive* prim, RpWorldSectorObj* sector, RpCollTriangle* tri, void* data,
                        float fraction) {
    auto* v = static_cast<SphereVisit*>(data);
    int material = TriangleMaterial(sector, tri);
    if (TriangleSkipped(tri, material)) return tri;
    PhysicsContact* k = StadiumContact(v, sector, tri, material);
    if (!k) return nullptr;
    Vec3 s = FromColl(prim->line.start), e = FromColl(prim->line.end);
    Vec3 h = VAdd(s, VScale(VSub(e, s), fraction));
    // The contact point lies behind the surface when its offset from the crossing point h runs
    // against the normal. Head-on into a wall at z = -400 with normal +z, radius 0.12 and a step
    // ending at z = -400.18, the point is at -400.30 and the depth is -0.3.
    bool sinking = VDot(VSub(k->point, h), k->normal) < 0.0f;
    k->depth = sinking ? -VLen(VSub(h, k->point)) : 0.0f;
    StadiumContactKeep(v, k, sinking);
    return tri;
}

RpCollTriangle* SphereHit(RpCollPrimitive*, RpWorldSectorObj* sector, RpCollTriangle* tri, void* data, float) {
    auto* v = static_cast<SphereVisit*>(data);
    int material = TriangleMaterial(sector, tri);
    if (TriangleSkipped(tri, material)) return tri;
    PhysicsContact* k = StadiumContact(v, sector, tri, material);
    if (!k) return nullptr;
    // Signed distance of the ball's facing point from the triangle's plane; negative means behind
    // it.
    float d = VDot(VSub(k->point, FromColl(tri->point)), k->normal);
    bool sinking = d < 0.0f;
    k->depth = sinking ? d - kSkin : 0.0f;
    StadiumContactKeep(v, k, sinking);
    return tri;
}

void BoxTest(PhysicsWorld* w, RigidBody* b) {
    const BodyState& next = b->Next();
    Vec3 p = next.Position();
    // Quick way out: with the radius bounding the corners, none can reach the ground layer while
    // the centre is higher than this.
    if (p.y - b->radius >= kSkin) return;
    for (int i = 0; i < b->vertexCount; ++i) {
        const Vec3& v = b->worldVertices[i];
        if (!(v.y < kSkin)) continue;
        Vec3 r = VSub(v, p);
        Vec3 rv = VAdd(next.velocity, VCross(next.angularVelocity, r));
        // Corners already rising or at rest vertically make no contact.
        if (!(rv.y < 0.0f)) continue;
        PhysicsContact* k = w->ContactTake();
        if (!k) return;
        k->body = b;
        k->other = nullptr;
        k->vertex = i;
        k->material = kMaterialGround;
        k->point = v;
        k->normal = Vec3{0, 1, 0};
        k->relativeVelocity = rv;
        k->depth = v.y - kSkin;
        b->ContactAdd(k);  // a box has at most 8 corners: the list never overflows
        // A corner at 0.0004 gives depth -0.0006 and only touches; one at -0.002 is sinking, and
        // the remaining corners are skipped.
        if (v.y < -kSkin && !w->penetrationAllowed) {
            StateRaise(w, b, COLLISION_SINKING);
            return;
        }
        StateRaise(w, b, COLLISION_TOUCHING);
    }
}

void SphereTest(PhysicsWorld* w, RigidBody* b) {
    const Vec3 p0 = b->Current().Position();
    const Vec3 p1 = b->Next().Position();
    const float r = b->radius;
    RpWorldObj* stadium = BallStadiumWorld();
    Vec3 move = VSub(p1, p0);
    // The distance is measured from the origin and includes height. A ball that did not move is
    // not tested, which also keeps VUnit below from getting a zero vector.
    if (stadium && VLen(move) > 0.0f && VLen(p1) >= kStadiumRadius && !BallOnMound(p0) && !BallOnMound(p1)) {
        SphereVisit visit{w, b, p1};
        // The path is lengthened by the radius and the skin so that it covers the ball's leading
        // surface, not just its centre.
        Vec3 e = VAdd(p1, VScale(VUnit(move), r + kSkin));
        bool trackCrossed = false, touched = false;

        // Track of the ball's foot at 0.5 ft: did it cross a wall? No contacts.
        RpCollPrimitive track{};
        track.kind = rpCOLLLINE;
        track.line = RpCollLine{Vector3{p0.x, 0.5f, p0.z}, Vector3{e.x, 0.5f, e.z}};
        RpCollWorldVisitTriangleHits(stadium, &track, TrackHit, &visit);
        if (b->collisionState != COLLISION_FREE) {
            trackCrossed = true;
            // Must be cleared, or the crossing would pass for a contact in the tests below.
            b->collisionState = COLLISION_FREE;
            b->flags |= BODY_WALL_AT_GROUND;
        }
        RpCollPrimitive line{};
        line.kind = rpCOLLLINE;
        line.line = RpCollLine{ToColl(p0), ToColl(e)};
        RpCollWorldVisitTriangleHits(stadium, &line, LineHit, &visit);
        // The centre line misses surfaces the ball only grazes, so the whole sphere is tested when
        // the line found no contact.
        if (b->contactCount == 0) {
            RpCollPrimitive sphere{};
            sphere.kind = rpCOLLSPHERE;
            sphere.sphere = RpCollSphere{ToColl(p1), r};
            RpCollWorldVisitTriangleHits(stadium, &sphere, SphereHit, &visit);
        }
        if (b->collisionState != COLLISION_FREE) {
            b->flags |= BODY_HIT_STADIUM;
            touched = true;
        }
        // Needs a step longer than 1 ft with both ends above 2 ft: a 1.5 ft step gives 2.25 and
        // passes, a 0.9 ft step gives 0.81 and does not.
        if (p0.y > 2.0f && e.y > 2.0f && VDot(move, move) > 1.0f && trackCrossed && !touched) {
            b->flags |= BODY_OVER_WALL;  // flew over a wall above its foot
        }
        for (int i = 0; i < b->contactCount; ++i) {
            if (b->contacts[i]->material == kMaterialFlagged) b->flags |= BODY_HIT_MATERIAL_11;
        }
        if (b->collisionState > w->collisionState) w->collisionState = b->collisionState;
        // A ball sunk into the stadium skips the ground test for this pass.
        if (b->collisionState == COLLISION_SINKING && !w->penetrationAllowed) return;
    }

    // Ground and mound.
    Vec3 n;
    float h = BallMoundHeight(p1, &n);
    Vec3 c = VSub(p1, VScale(n, r));
    Vec3 g{p1.x, h, p1.z};
    // Height of the ball's lowest point over the surface, less the skin. On level ground at height
    // 0 with radius 0.12, a centre at 0.15 gives 0.029 and no contact, 0.1205 gives -0.0005 and
    // touches, 0.11 gives -0.011 and sinks.
    float d = VDot(VSub(VSub(c, g), VScale(n, kSkin)), n);
    if (d > 0.0f) return;
    const BodyState& next = b->Next();
    Vec3 rv = VAdd(next.velocity, VCross(next.angularVelocity, VSub(c, p1)));
    if (!(VDot(rv, n) < 0.0f)) return;
    // A list already filled by the stadium keeps its bound: the ground contact is dropped.
    if (b->contactCount >= kBodyContactsMax) return;
    PhysicsContact* k = w->ContactTake();
    if (!k) return;
    k->body = b;
    k->other = nullptr;
    k->vertex = -1;
    k->material = kMaterialGround;
    k->point = c;
    k->normal = n;
    k->relativeVelocity = rv;
    k->depth = d;
    b->ContactAdd(k);
    b->flags |= BODY_HIT_FIELD;
    StateRaise(w, b, d < -kSkin && !w->penetrationAllowed ? COLLISION_SINKING : COLLISION_TOUCHING);
}

// Picks the most negative depth; on a tie the earlier contact stays, and an empty list gives null.
PhysicsContact* DeepestContact(RigidBody* b) {
    PhysicsContact* best = nullptr;
    for (int i = 0; i < b->contactCount; ++i) {
        PhysicsContact* k = b->contacts[i];
        MY_ASSERT(k != nullptr);
        if (!best || k->depth < best->depth) best = k;
    }
    return best;
}

}  // namespace

// Records are handed out in order and reused after the next DetectContacts, so a pointer to one
// must not be kept beyond that. Null means the pool is used up.
PhysicsContact* PhysicsWorld::ContactTake() {
    if (contactsUsed >= kWorldContactsPerPass) return nullptr;
    PhysicsContact* k = &contactPool[contactsUsed++];
    *k = PhysicsContact{};
    return k;
}

// A sphere whose step crosses the world's net against its normal meets it at the
// crossing point.
static void NetTest(PhysicsWorld* w, RigidBody* b) {
    Vec3 at;
    if (!w->net->Meet(b->Current().Position(), b->Next().Position(), &at)) return;
    PhysicsContact* k = w->ContactTake();
    if (!k) return;
    k->body = b;
    k->other = nullptr;
    k->vertex = -1;
    k->material = kMaterialNet;
    k->point = at;
    k->normal = w->net->normal;
    k->relativeVelocity = b->Next().velocity;
    k->depth = 0.0f;
    // The state check keeps StateRaise from lowering a body that is already sinking to merely
    // touching.
    if (b->ContactAdd(k) && b->collisionState < COLLISION_TOUCHING) StateRaise(w, b, COLLISION_TOUCHING);
}

void PhysicsWorld::DetectContacts() {
    contactsUsed = 0;
    collisionState = COLLISION_FREE;
    // Every list is cleared, those of sleeping bodies too, because they point into the pool that
    // is about to be handed out again.
    for (int i = 0; i < bodyCount; ++i) bodies[i]->ContactsClear();
    for (int i = 0; i < bodyCount; ++i) {
        RigidBody* b = bodies[i];
        MY_ASSERT(b != nullptr);
        if (b->asleep) continue;
        b->collisionState = COLLISION_FREE;
        if (b->shape == SHAPE_SPHERE) SphereTest(this, b);
        else BoxTest(this, b);
        if (net && b->shape == SHAPE_SPHERE) NetTest(this, b);
    }
}

void PhysicsWorld::ResolveContacts() {
    for (int i = 0; i < bodyCount; ++i) bodies[i]->ResolveContacts();
}

void PhysicsWorld::PushOut(float factor) {
    for (int i = 0; i < bodyCount; ++i) {
        RigidBody* b = bodies[i];
        if (b->collisionState == COLLISION_TOUCHING || b->collisionState == COLLISION_SINKING) b->PushOut(factor);
    }
}

void RigidBody::ResolveContacts() {
    if (asleep || contactCount == 0) return;
    // Only a contact the body still moves into gets an impulse. The resolution passes
    // detect the same stadium surface again after the bounce (stadium contacts do not
    // look at the velocity); resolving it again would throw the ball back into it.
    PhysicsContact* k = nullptr;
    for (int i = 0; i < contactCount; ++i) {
        PhysicsContact* c = contacts[i];
        MY_ASSERT(c != nullptr);
        if (!(VDot(c->relativeVelocity, c->normal) < 0.0f)) continue;
        // Of the contacts still being moved into, only the deepest is resolved in a call.
        if (!k || c->depth < k->depth) k = c;
    }
    if (!k) return;
    lastImpulse = ContactImpulse(&Next(), k, 0, inverseMass);
    // Copied by value, since the pool record is reused.
    lastContact = *k;
    if (k->point.y > 3.0f) {
        float ny = k->normal.y;
        // Rounding can leave a unit normal slightly outside -1 to 1, where acos gives NaN.
        if (ny > 1.0f) ny = 1.0f;
        if (ny < -1.0f) ny = -1.0f;
        float angle = std::acos(ny);
        // The angle is the surface's tilt from level: a normal with y = 0.5 gives 60 degrees and
        // sets the flag, while an upright wall (90) or a flat top (0) does not.
        if (angle > 10.0f * kDegToRad && angle < 75.0f * kDegToRad) flags |= BODY_LODGED;
    }
}

// Adds the bounce and friction impulses to the state's momenta and returns the size of the bounce
// part alone. With spin 0, as ResolveContacts passes, friction slows the slide but does not turn
// the body.
float RigidBody::ContactImpulse(BodyState* s, const PhysicsContact* k, int spin, float inverseMassArg) {
    MY_ASSERT(s != nullptr && k != nullptr);
    Vec3 r = VSub(k->point, s->Position());
    const Vec3& n = k->normal;
    const Vec3& v = k->relativeVelocity;
    float e = restitution;
    if (k->material != 0 && materialCount > 0) {
        int m = k->material;
        if (m < 0) m = 0;
        if (m > materialCount - 1) m = materialCount - 1;
        e = restitutionByMaterial[m];
    }
    float K = inverseMassArg + VDot(n, VCross(MatApply3(s->worldInverseInertia, VCross(r, n)), r));
    // With the contact in line with the centre, K is just the inverse mass. For K = 0.5, e = 0.5
    // and an approach speed of 10, j is 30, which changes the speed by 15 and sends the body off
    // at 5.
    float j = K != 0.0f ? (-1.0f - e) * VDot(v, n) / K : 0.0f;
    Vec3 J = VScale(n, j);
    // Friction: a fixed-size impulse against the sliding part of the motion.
    Vec3 t = VUnit(VCross(n, VUnit(VCross(n, v))));
    Vec3 F = VScale(t, friction * mass);
    s->linearMomentum = VAdd(s->linearMomentum, VAdd(J, F));
    s->angularMomentum = VAdd(s->angularMomentum, VCross(r, J));
    if (spin) s->angularMomentum = VAdd(s->angularMomentum, VCross(r, F));
    Derive(s);
    return VLen(J);
}

void RigidBody::PushOut(float factor) {
    PhysicsContact* k = DeepestContact(this);
    if (!k || k->depth > 0.0f) return;
    // Moves out along the normal by a share of the depth: depth -0.3 with factor 0.5 shifts by
    // 0.15.
    Vec3 shift = VScale(k->normal, -k->depth * factor);
    BodyState& next = Next();
    next.PositionSet(VAdd(next.Position(), shift));
    // The corners are stored in world space, so they have to move with the body.
    for (int i = 0; i < vertexCount; ++i) worldVertices[i] = VAdd(worldVertices[i], shift);
}
