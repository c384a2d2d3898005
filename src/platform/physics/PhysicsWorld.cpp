// The world: stepping, transform sync, contact collection and delivery, casts and overlaps.
#include <algorithm>
#include <cmath>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsImpl.h"

namespace rb {

// Walks from the object up to its root, then composes the local transforms back down, root first.
// Scale multiplies per axis and rotation adds, so no skew is modelled. For example, a root at (10,
// 0) with scale 2 and no rotation puts a child with local position (3, 0) at (16, 0). g must not
// be null, because the chain needs at least one entry.
Pose WorldPose(const GameObject* g) {
    constexpr int kMaxDepth = 32;
    const GameObject* chain[kMaxDepth];
    int n = 0;
    for (const GameObject* o = g; o; o = o->transform().parent()) {
        // The chain is a fixed array on the stack, so this costs no allocation. An object with
        // more than 32 levels, itself included, falls back to the Transform accessors.
        if (n == kMaxDepth) {
            const Transform& t = g->transform();
            return {t.position(), t.rotation(), t.lossyScale()};
        }
        chain[n++] = o;
    }
    const Transform& root = chain[n - 1]->transform();
    Pose P{root.localPosition, root.localRotation, root.localScale};
    // chain[n - 1] is the root and chain[0] is g itself. The position has to be computed before
    // P.r and P.s change, because it uses the parent's rotation and scale.
    for (int i = n - 2; i >= 0; --i) {
        const Transform& t = chain[i]->transform();
        P.p = P.p + Rotate({t.localPosition.x * P.s.x, t.localPosition.y * P.s.y}, P.r);
        P.r = P.r + t.localRotation;
        P.s = {P.s.x * t.localScale.x, P.s.y * t.localScale.y};
    }
    return P;
}

// Null when the component has no object or the object is in no scene; callers have to allow for
// that.
PhysicsWorld::Impl* WorldOf(const Component* c) {
    Scene* s = c->gameObject() ? c->gameObject()->scene() : nullptr;
    return s ? &s->System<PhysicsWorld>().impl() : nullptr;
}

namespace {
// One key for both orders of a pair: the lower id goes in the high 32 bits. Ids 5 and 2 give (2 <<
// 32) | 5 whichever comes first, so BeginContact and EndContact agree even if the fixtures are
// swapped.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
// Number of parents above the object, 0 for a root. It is the sort key that puts parents before
// children in bodies.
int Depth(const GameObject* g) {
    int d = 0;
    for (const GameObject* o = g->transform().parent(); o; o = o->transform().parent()) ++d;
    return d;
}
}  // namespace

// ---- PhysicsWorld::Impl ----

PhysicsWorld::Impl::Impl(Scene& s) : scene(s), world(b2Vec2(0, -9.81f)) {
    // Every bit set: at the start each of the 32 layers collides with all the others and with
    // itself.
    for (uint32_t& m : layerMask) m = 0xFFFFFFFFu;
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    // Room taken up front so that the contact callbacks rarely allocate in the middle of a step.
    // These are starting capacities, not limits.
    events.reserve(64);
    delivering.reserve(64);
    stayKeys.reserve(64);
    pairs.reserve(128);
    pairIndex.reserve(256);
    scratch.contacts.reserve(8);
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world (moved to another scene) must not touch it again.
    for (Rigidbody::Impl* r : bodies) {
        r->body = nullptr;
        r->world = nullptr;
        r->colliders.clear();
    }
    for (Collider::Impl* c : colliders) {
        c->body = nullptr;
        c->world = nullptr;
        c->attached = nullptr;
        c->fixtures.clear();
        c->pending = false;
        c->ownsBody = false;
        // Ignore lists hold raw pointers to other colliders, which may be freed before this one,
        // so they are dropped along with the world.
        c->ignored.clear();
    }
    for (Joint::Impl* j : joints) {
        j->joint = nullptr;
        j->world = nullptr;
    }
    // The b2World member is declared before the lists and so is destroyed after them. With the
    // listeners detached, its teardown cannot call back into lists that are already gone.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
    world.SetContactFilter(nullptr);
}

// Created on first use and then kept. bodyCount subtracts it, so code that counts bodies never
// sees it.
b2Body* PhysicsWorld::Impl::Anchor() {
    if (!anchor) {
        b2BodyDef d;
        d.type = b2_staticBody;
        anchor = world.CreateBody(&d);
    }
    return anchor;
}

// The new body goes at the end whatever its depth. orderDirty leaves the sorting to the next
// PreStep, so adding many bodies costs one sort.
void PhysicsWorld::Impl::AddBody(Rigidbody::Impl* r) {
    r->depth = Depth(r->owner->gameObject());
    bodies.push_back(r);
    orderDirty = true;
}

// std::erase keeps the order of the rest, so the parents-first order survives without a new sort.
void PhysicsWorld::Impl::RemoveBody(Rigidbody::Impl* r) {
    std::erase(bodies, r);
}

// Builds the waiting colliders in the order they were queued. Each one leaves the list and loses
// its flag before Build runs, and the loop looks at the front anew each time, so the list may
// change during a build. Queries call this too, so that they see colliders added since the last
// step.
void PhysicsWorld::Impl::FlushPending() {
    while (!pending.empty()) {
        Collider::Impl* c = pending.front();
        pending.erase(pending.begin());
        c->pending = false;
        c->Build();
    }
}

// One fixed step. Colliders are built first, then hand-made moves are read into Box2D, the solver
// runs, the results go back to the transforms, and the hooks are called last, when the world is
// unlocked and the transforms are up to date.
void PhysicsWorld::Impl::Step(float dt, int velocityIterations, int positionIterations) {
    // Box2D must not be stepped from inside its own callbacks. Writing the test as !(dt > 0)
    // rejects NaN as well as zero and negative steps.
    if (world.IsLocked() || !(dt > 0)) return;
    // Advanced before anything else so that contacts beginning in this step carry its number;
    // Deliver compares against it to tell a new contact from a lasting one.
    ++stepIndex;
    FlushPending();
    PreStep(dt);
    world.Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));
    PostStep();
    Deliver();
}

namespace {
// Whether a body takes part in this step. Destroyed objects stop colliding at once; the body
// itself goes at the end of the frame.
bool Live(b2Body* b, GameObject* go) {
    if (!b || !b->IsEnabled()) return false;
    if (!go->destroyed()) return true;
    b->SetEnabled(false);
    return false;
}
}  // namespace

// Brings Box2D in line with the scene before solving: reparented objects, transforms moved by
// hand, changed layers, pending kinematic moves and moved static colliders.
void PhysicsWorld::Impl::PreStep(float dt) {
    for (Rigidbody::Impl* r : bodies) {
        b2Body* b = r->body;
        GameObject* go = r->owner->gameObject();
        if (!Live(b, go)) continue;
        // Reparenting sends no signal here, so the depth is counted again each step and a change
        // asks for a new sort.
        int d = Depth(go);
        if (d != r->depth) {
            r->depth = d;
            orderDirty = true;
        }
        r->SyncFromTransform();
        for (Collider::Impl* c : r->colliders) c->CheckLayer();
        if (r->hasMoveTarget) {
            if (b->GetType() == b2_kinematicBody) {
                r->savedVelocity = b->GetLinearVelocity();
                // The velocity that covers the remaining distance in one step: 0.1 units to go
                // with dt = 0.02 gives 5 units per second. Moving by velocity rather than by
                // teleport lets the solver push what is in the way. PostStep puts the saved
                // velocity back.
                b->SetLinearVelocity(ToB2((r->moveTarget - FromB2(b->GetPosition())) / dt));
            } else {
                // A move target counts for kinematic bodies; one left over on another body type is
                // dropped so that it cannot fire later.
                r->hasMoveTarget = false;
            }
        }
    }
    if (orderDirty) {
        // Parents must come before children because PostStep writes transforms in this order, and
        // a child's local position depends on where its parent ended up. The sort is stable, so
        // bodies of equal depth keep their order from step to step.
        std::stable_sort(
            bodies.begin(), bodies.end(),
            [](const Rigidbody::Impl* x, const Rigidbody::Impl* y) { return x->depth < y->depth; });
        orderDirty = false;
    }
    for (Collider::Impl* c : staticColliders) {
        b2Body* b = c->body;
        GameObject* go = c->owner->gameObject();
        if (!Live(b, go)) continue;
        Pose P = WorldPose(go);
        // The body is touched just when its object really moved. The exact comparison works
        // because WorldPose gives the same bits for unchanged input, and it keeps resting scenery
        // from waking its neighbours each step.
        if (!(P.p == c->staticPose.p) || P.r != c->staticPose.r) {
            b->SetTransform(ToB2(P.p), P.r);
            c->staticPose = P;
            // What rested on it must notice that it moved.
            for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
        }
        c->CheckLayer();
    }
}

// Carries the solver's results back to the transforms, parents first, after clamping spin and
// undoing the temporary velocity of kinematic moves.
void PhysicsWorld::Impl::PostStep() {
    for (Rigidbody::Impl* r : bodies) {
        b2Body* b = r->body;
        if (!b || !b->IsEnabled()) continue;
        if (b->GetType() == b2_dynamicBody) {
            float w = b->GetAngularVelocity(), m = r->owner->maxAngularVelocity;
            // A negative maximum means no limit. copysign keeps the direction of the spin: with a
            // maximum of 7, a speed of -10 becomes -7.
            if (m >= 0 && std::fabs(w) > m) b->SetAngularVelocity(std::copysign(m, w));
        }
        // Remembered before the flag is cleared: a body that was just moved to a target may have
        // its old velocity of zero back and would otherwise look at rest below, so its new
        // position would never reach the transform.
        bool moved = r->hasMoveTarget;
        if (r->hasMoveTarget) {
            b->SetLinearVelocity(r->savedVelocity);
            r->hasMoveTarget = false;
        }
        bool awake = b->IsAwake();
        if (b->GetType() == b2_kinematicBody && !moved && b->GetLinearVelocity().LengthSquared() == 0 &&
            b->GetAngularVelocity() == 0) {
            // A kinematic body at rest follows its transform (and so its parent), not the other way.
            r->wasAwake = awake;
            continue;
        }
        // Testing wasAwake too gives one last write in the step in which the body falls asleep.
        // After that a sleeping body costs nothing here.
        if (awake || r->wasAwake) r->WriteTransform();
        r->wasAwake = awake;
    }
}

// ---- contacts ----

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider::Impl* A = ColliderOf(fa);
    Collider::Impl* B = ColliderOf(fb);
    if (!A || !B) return b2ContactFilter::ShouldCollide(fa, fb);
    const b2Filter& f1 = fa->GetFilterData();
    const b2Filter& f2 = fb->GetFilterData();
    if (f1.groupIndex == f2.groupIndex && f1.groupIndex != 0) return f1.groupIndex > 0;
    if (!LayersCollide(A->layer, B->layer)) return false;
    // IgnoreCollision records a pair on both sides, so if either list is empty the pair cannot be
    // ignored, and searching the shorter list is enough.
    if (!A->ignored.empty() && !B->ignored.empty()) {
        bool aShorter = A->ignored.size() <= B->ignored.size();
        const auto& list = aShorter ? A->ignored : B->ignored;
        const Collider::Impl* other = aShorter ? B : A;
        if (std::find(list.begin(), list.end(), other) != list.end()) return false;
    }
    return true;
}

// Called inside the step, while the world is locked, so it just records. Contacts are per fixture
// while hooks are per collider: the pair counts its touching contacts, and the first one alone
// produces an Enter event.
void PhysicsWorld::Impl::BeginContact(b2Contact* c) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Collider::Impl* A = ColliderOf(fa);
    Collider::Impl* B = ColliderOf(fb);
    if (!A || !B) return;
    uint64_t key = PairKey(A->id, B->id);
    // The index stored is the slot that emplace_back fills just below, so the map and the vector
    // must change together.
    auto [it, inserted] = pairIndex.try_emplace(key, static_cast<uint32_t>(pairs.size()));
    if (inserted) {
        Collider::Impl* lo = A->id < B->id ? A : B;
        Collider::Impl* hi = lo == A ? B : A;
        Pair& np = pairs.emplace_back();
        np.key = key;
        np.a = lo;
        np.b = hi;
        np.count = 0;
        np.sensor = false;
        np.overflow = false;
        np.beganStep = stepIndex;
        np.kept = 0;
    }
    Pair& p = pairs[it->second];
    // Example: with room for six, a seventh touching contact is counted but not stored and sets
    // overflow. The flag then stays set until the pair ends, which makes DispatchStay search
    // instead of trusting the array.
    if (p.kept < Pair::kInline)
        p.contacts[p.kept++] = c;
    else
        p.overflow = true;
    if (p.count++ > 0) return;
    // Decided by the first contact and kept for the life of the pair, so the exit event is of the
    // same kind as the enter event.
    p.sensor = fa->IsSensor() || fb->IsSensor();
    p.beganStep = stepIndex;

    Event& e = events.emplace_back();
    e.kind = p.sensor ? Event::TriggerEnter : Event::Enter;
    e.a = A->owner;
    e.b = B->owner;
    e.ta = A->owner->lifeToken();
    e.tb = B->owner->lifeToken();
    e.count = 0;
    e.normal.SetZero();
    e.relativeVelocity.SetZero();
    // Sensor contacts have no manifold to read, so a trigger event carries neither points nor
    // velocity.
    if (p.sensor) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    e.count = c->GetManifold()->pointCount;
    e.normal = wm.normal;
    for (int i = 0; i < e.count; ++i) {
        e.points[i] = wm.points[i];
        e.separations[i] = wm.separations[i];
    }
    // Contact speed depends on the place because of spin, so it is measured at the first contact
    // point, or midway between the two centres of mass when there is none.
    b2Vec2 at = e.count > 0 ? wm.points[0]
                            : 0.5f * (fa->GetBody()->GetWorldCenter() + fb->GetBody()->GetWorldCenter());
    e.relativeVelocity = fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                         fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
}

// The counterpart of BeginContact. It also runs outside a step, for instance when a touching body
// is disabled or destroyed; the event then waits in events until the next Deliver.
void PhysicsWorld::Impl::EndContact(b2Contact* c) {
    Collider::Impl* A = ColliderOf(c->GetFixtureA());
    Collider::Impl* B = ColliderOf(c->GetFixtureB());
    if (!A || !B) return;
    auto it = pairIndex.find(PairKey(A->id, B->id));
    if (it == pairIndex.end()) return;
    uint32_t idx = it->second;
    Pair& p = pairs[idx];
    for (int i = 0; i < p.kept; ++i)
        if (p.contacts[i] == c) {
            // The order of the stored contacts does not matter, so the last one fills the gap.
            p.contacts[i] = p.contacts[--p.kept];
            break;
        }
    // Other fixtures of the two colliders still touch, so for the hooks the collision goes on.
    if (--p.count > 0) return;

    Event& e = events.emplace_back();
    e.kind = p.sensor ? Event::TriggerExit : Event::Exit;
    e.a = A->owner;
    e.b = B->owner;
    e.ta = A->owner->lifeToken();
    e.tb = B->owner->lifeToken();
    e.count = 0;
    e.normal.SetZero();
    e.relativeVelocity.SetZero();

    pairIndex.erase(it);
    // Removal without shifting: the last pair moves into the free slot and its index is corrected.
    // With five pairs and idx 1, pair 4 moves to slot 1 and its map entry changes from 4 to 1. The
    // reference p no longer means the ended pair after this.
    if (idx + 1 != pairs.size()) {
        pairs[idx] = pairs.back();
        pairIndex[pairs[idx].key] = idx;
    }
    pairs.pop_back();
}

// Box2D calls this when a joint goes because one of its bodies was destroyed. Clearing the
// pointers here keeps the component from using a freed joint.
void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<Joint::Impl*>(joint->GetUserData().pointer)) {
        j->joint = nullptr;
        j->world = nullptr;
        std::erase(joints, j);
    }
}

// Called for fixtures that die along with their body, so that the collider keeps no dangling
// pointers.
void PhysicsWorld::Impl::SayGoodbye(b2Fixture* fixture) {
    if (Collider::Impl* c = ColliderOf(fixture)) std::erase(c->fixtures, fixture);
}

namespace {

using CollisionHook = void (Component::*)(const Collision&);
using TriggerHook = void (Component::*)(Collider*);

// Every component on the object, skipping what an earlier hook destroyed. The list may grow
// during the loop (a hook adds a component); nothing is freed before the end of the frame.
template <class F>
void ForEachReceiver(GameObject* obj, F&& call) {
    if (obj->destroyed() || !obj->activeInHierarchy()) return;
    // An index and a fresh size() on each round, because a hook that adds a component may
    // reallocate the vector and invalidate iterators. Components added this way are visited too.
    for (size_t i = 0; i < obj->components().size(); ++i) {
        if (obj->destroyed()) return;
        Component* c = obj->components()[i].get();
        if (c->destroying()) continue;
        call(c);
    }
}

// The collider's object and, if different, its rigidbody's object.
template <class F>
void ForEachReceiverObject(Collider* self, F&& call) {
    if (self->destroying()) return;
    GameObject* go = self->gameObject();
    // Both receivers are settled before the first hook runs, so a hook that detaches the rigidbody
    // does not change who is told.
    Rigidbody* rb = self->attachedRigidbody();
    GameObject* rgo = rb ? rb->gameObject() : nullptr;
    ForEachReceiver(go, call);
    if (rgo && rgo != go && !self->destroying()) ForEachReceiver(rgo, call);
}

void SendCollision(Collider* self, CollisionHook hook, const Collision& col) {
    ForEachReceiverObject(self, [&](Component* c) { (c->*hook)(col); });
}

void SendTrigger(Collider* self, TriggerHook hook, Collider* other) {
    ForEachReceiverObject(self, [&](Component* c) { (c->*hook)(other); });
}

// Velocity of the collider's body at a world point, spin included. A collider without a body
// counts as standing still.
Vec2 VelocityAt(const Collider* c, b2Vec2 at) {
    const Collider::Impl& ci = const_cast<Collider*>(c)->impl();
    return ci.body ? FromB2(ci.body->GetLinearVelocityFromWorldPoint(at)) : Vec2{};
}

// The collision is described from self's point of view: rigidbody and gameObject belong to the
// other collider.
void FillSide(Collision& col, Collider* self, Collider* other) {
    col.collider = self;
    col.otherCollider = other;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = other->gameObject();
}

// Turns the collision around for the other side.
void Flip(Collision& col) {
    // After the swap otherCollider is the side that was told first, so the rigidbody and object
    // are read from it. Points and separations are the same from both sides; normals and relative
    // velocity change sign. Applying it twice restores the original.
    std::swap(col.collider, col.otherCollider);
    col.rigidbody = col.otherCollider->attachedRigidbody();
    col.gameObject = col.otherCollider->gameObject();
    col.relativeVelocity = -col.relativeVelocity;
    for (ContactPoint& p : col.contacts) p.normal = -p.normal;
}

// The token outlives its collider because the event shares ownership, so this can be asked before
// the raw pointer is touched.
bool Alive(const std::shared_ptr<LifeToken>& t) {
    return t && t->alive;
}

}  // namespace

void PhysicsWorld::Impl::Deliver() {
    delivering.swap(events);  // hooks that end contacts record into a fresh list
    // The stays are chosen before any hook runs. A pair that began in this step gets its Enter now
    // and its first Stay in the next step. Keys are stored instead of pointers because hooks may
    // end pairs, which moves others within the vector.
    stayKeys.clear();
    for (const Pair& p : pairs)
        if (!p.sensor && p.count > 0 && p.beganStep != stepIndex) stayKeys.push_back(p.key);
    for (const Event& e : delivering) DispatchEvent(e);
    for (uint64_t key : stayKeys) {
        auto it = pairIndex.find(key);
        if (it == pairIndex.end()) continue;  // ended by an earlier hook
        DispatchStay(pairs[it->second]);
    }
    delivering.clear();
}

void PhysicsWorld::Impl::DispatchEvent(const Event& e) {
    // An event may have waited since before this step, and its colliders may be gone by now.
    // Nothing may be read through e.a or e.b before this test, which also drops exit events for a
    // dead collider.
    if (!Alive(e.ta) || !Alive(e.tb)) return;
    Collider* A = e.a;
    Collider* B = e.b;
    switch (e.kind) {
        case Event::TriggerEnter:
        case Event::TriggerExit: {
            TriggerHook hook =
                e.kind == Event::TriggerEnter ? &Component::OnTriggerEnter : &Component::OnTriggerExit;
            SendTrigger(A, hook, B);
            // The first side's hooks may have destroyed either collider, so both are checked again
            // before the other side is told.
            if (Alive(e.tb) && Alive(e.ta)) SendTrigger(B, hook, A);
            return;
        }
        case Event::Enter:
        case Event::Exit: {
            // One shared object, so that its contact buffer is reused. The next dispatch
            // overwrites it, so a hook that wants to keep the data has to copy it.
            Collision& col = scratch;
            col.contacts.clear();
            FillSide(col, A, B);
            if (e.kind == Event::Enter) {
                // Seen from A: normals from B toward A.
                for (int i = 0; i < e.count; ++i)
                    col.contacts.push_back({FromB2(e.points[i]), FromB2(-e.normal), e.separations[i]});
                col.relativeVelocity = FromB2(e.relativeVelocity);
            } else {
                // The contact no longer exists at exit, so there are no points; the velocity is
                // measured at the centre of mass of A's body instead.
                b2Vec2 at = A->impl().body ? A->impl().body->GetWorldCenter() : b2Vec2(0, 0);
                col.relativeVelocity = VelocityAt(B, at) - VelocityAt(A, at);
            }
            CollisionHook hook =
                e.kind == Event::Enter ? &Component::OnCollisionEnter : &Component::OnCollisionExit;
            SendCollision(A, hook, col);
            // Needed before Flip, which reads through both colliders.
            if (!Alive(e.ta) || !Alive(e.tb)) return;
            Flip(col);
            SendCollision(B, hook, col);
            return;
        }
    }
}

// Reads the points fresh from Box2D, since they shift while the pair lasts, and merges those of
// all the pair's touching fixtures into one collision. The velocity is taken at the first point
// found.
void PhysicsWorld::Impl::DispatchStay(const Pair& p) {
    Collider::Impl* a = p.a;
    Collider::Impl* b = p.b;
    Collider* A = a->owner;
    Collider* B = b->owner;
    Collision& col = scratch;
    col.contacts.clear();
    FillSide(col, A, B);
    col.relativeVelocity = {};
    bool haveVelocity = false;
    auto add = [&](b2Contact* c) {
        Collider::Impl* ia = ColliderOf(c->GetFixtureA());
        Collider::Impl* ib = ColliderOf(c->GetFixtureB());
        // Box2D orders the fixtures of a contact its own way, while the pair is ordered by id. The
        // check drops contacts of other pairs, which the search below also meets, and tells which
        // way the normal has to be turned.
        bool aFirst = ia == a && ib == b;
        if ((!aFirst && !(ia == b && ib == a)) || !c->IsTouching()) return;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        int n = c->GetManifold()->pointCount;
        Vec2 normal = FromB2(aFirst ? -wm.normal : wm.normal);  // toward a
        for (int i = 0; i < n; ++i) {
            col.contacts.push_back({FromB2(wm.points[i]), normal, wm.separations[i]});
            if (!haveVelocity) {
                col.relativeVelocity = VelocityAt(B, wm.points[i]) - VelocityAt(A, wm.points[i]);
                haveVelocity = true;
            }
        }
    };
    if (!p.overflow) {
        for (int i = 0; i < p.kept; ++i) add(p.contacts[i]);
    } else {
        // Search the contacts of the body that is not static (the ground touches everything).
        b2Body* body = a->body && a->body->GetType() != b2_staticBody ? a->body : b->body;
        if (body)
            for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) add(edge->contact);
    }
    // The pair may end during the hooks; everything needed was copied above.
    SendCollision(A, &Component::OnCollisionStay, col);
    Flip(col);
    SendCollision(B, &Component::OnCollisionStay, col);
}

// ---- queries ----

bool PhysicsWorld::Impl::Accept(b2Fixture* f, uint32_t mask, bool hitTriggers) const {
    Collider::Impl* c = ColliderOf(f);
    if (!c || (f->IsSensor() && !hitTriggers)) return false;
    const GameObject* go = c->owner->gameObject();
    if (go->destroyed()) return false;
    return (mask & Layers::Bit(go->layer)) != 0;
}

namespace {

struct RayHitRecord {
    b2Fixture* fixture;
    b2Vec2 point, normal;
    float fraction;
};

class NearestRay : public b2RayCastCallback {
  public:
    NearestRay(const PhysicsWorld::Impl& w, uint32_t mask, bool triggers)
        : w_(w), mask_(mask), triggers_(triggers) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        // For Box2D, -1 means to ignore this fixture and go on with the ray as it is.
        if (!w_.Accept(f, mask_, triggers_)) return -1;
        // Callbacks come in no order: keep the nearest and clip the ray to it.
        if (!hit || fraction < best.fraction ||
            (fraction == best.fraction && ColliderOf(f)->id < ColliderOf(best.fixture)->id)) {
            best = {f, p, n, fraction};
            hit = true;
        }
        return fraction;
    }
    bool hit = false;
    RayHitRecord best{};

  private:
    const PhysicsWorld::Impl& w_;
    uint32_t mask_;
    bool triggers_;
};

class AllRay : public b2RayCastCallback {
  public:
    AllRay(const PhysicsWorld::Impl& w, uint32_t mask, bool triggers)
        : w_(w), mask_(mask), triggers_(triggers) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        if (!w_.Accept(f, mask_, triggers_)) return -1;
        hits.push_back({f, p, n, fraction});
        // Returning 1 leaves the ray at full length, so that farther fixtures are reported as
        // well. The hits arrive unsorted; RaycastAll sorts them.
        return 1;
    }
    std::vector<RayHitRecord> hits;

  private:
    const PhysicsWorld::Impl& w_;
    uint32_t mask_;
    bool triggers_;
};

// Collects the colliders that a circle overlaps. The circle is stored in world coordinates, which
// is why its own transform is the identity.
class CircleQuery : public b2QueryCallback {
  public:
    CircleQuery(const PhysicsWorld::Impl& w, Vec2 c, float r, uint32_t mask, bool triggers, bool firstOnly)
        : w_(w), mask_(mask), triggers_(triggers), firstOnly_(firstOnly) {
        circle_.m_p = ToB2(c);
        circle_.m_radius = r;
        xf_.SetIdentity();
    }
    bool ReportFixture(b2Fixture* f) override {
        if (!w_.Accept(f, mask_, triggers_)) return true;
        Collider* c = ColliderOf(f)->owner;
        // A collider with several fixtures is listed once; checking this first also saves the
        // shape test.
        if (std::find(found.begin(), found.end(), c) != found.end()) return true;
        // The tree only gives candidates whose boxes touch: test the shapes themselves.
        const b2Shape* s = f->GetShape();
        bool overlap = false;
        for (int32 i = 0; i < s->GetChildCount() && !overlap; ++i)
            overlap = b2TestOverlap(&circle_, 0, s, i, xf_, f->GetBody()->GetTransform());
        if (!overlap) return true;
        found.push_back(c);
        // Returning false ends the query, so CheckCircle stops at the first real overlap.
        return !firstOnly_;
    }
    std::vector<Collider*> found;

  private:
    const PhysicsWorld::Impl& w_;
    uint32_t mask_;
    bool triggers_, firstOnly_;
    b2CircleShape circle_;
    b2Transform xf_;
};

// Caps endless rays: an infinite distance would otherwise give end points that are not finite.
constexpr float kMaxCastDistance = 1e5f;

// Turns a ray into two end points, or returns false when there is nothing to cast: zero direction,
// a distance that is zero, negative or NaN, or an origin that is not finite. length receives the
// capped distance, which ToHit needs to turn fractions back into units.
bool RayEnds(Vec2 origin, Vec2 direction, float distance, b2Vec2* p1, b2Vec2* p2, float* length) {
    Vec2 d = direction.Normalized();
    if (!(distance > 0) || d.LengthSquared() == 0 || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return false;
    float len = std::min(distance, kMaxCastDistance);
    *p1 = ToB2(origin);
    *p2 = ToB2(origin + d * len);
    *length = len;
    // Far from the origin a short ray can vanish in rounding. Floats near 1e8 are 8 apart, so
    // adding 1 changes nothing, and Box2D does not accept a ray of zero length.
    return (*p2 - *p1).LengthSquared() > 0;
}

RaycastHit ToHit(const RayHitRecord& r, float length) {
    RaycastHit h;
    Collider::Impl* c = ColliderOf(r.fixture);
    h.collider = c->owner;
    h.rigidbody = c->attached ? c->attached->owner : nullptr;
    h.point = FromB2(r.point);
    h.normal = FromB2(r.normal);
    h.fraction = r.fraction;
    // The fraction refers to the capped ray, so length must be the value from RayEnds: a fraction
    // of 0.25 on a length of 8 is a distance of 2.
    h.distance = r.fraction * length;
    return h;
}

}  // namespace

// ---- PhysicsWorld ----

namespace {
// A static inside a function is built on first use, so it exists before the first world registers,
// whatever the order of initialization.
std::vector<PhysicsWorld*>& LiveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {
    LiveWorlds().push_back(this);
}
PhysicsWorld::~PhysicsWorld() {
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

PhysicsCounts LivePhysicsCounts() {
    PhysicsCounts c;
    for (PhysicsWorld* w : LiveWorlds()) {
        ++c.worlds;
        // bodyCount builds waiting colliders first, so counting can itself create bodies.
        c.bodies += w->bodyCount();
        c.joints += w->impl().world.GetJointCount();
    }
    return c;
}

void PhysicsWorld::SetGravity(Vec2 g) {
    impl_->world.SetGravity(ToB2(g));
}
Vec2 PhysicsWorld::gravity() const {
    return FromB2(impl_->world.GetGravity());
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt, velocityIterations, positionIterations);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        LogWarning("SetLayerCollision: layer out of range (", layerA, ", ", layerB, ")");
        return;
    }
    Impl& w = *impl_;
    // Nothing to do when the setting already holds, which saves the refiltering below.
    if (w.LayersCollide(layerA, layerB) == collide) return;
    // The table is kept symmetric: for layers 3 and 5 this changes bit 5 of row 3 and bit 3 of row
    // 5. LayersCollide reads one row and relies on it.
    auto set = [&](int a, int b) {
        if (collide)
            w.layerMask[a] |= 1u << b;
        else
            w.layerMask[a] &= ~(1u << b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Box2D remembers earlier filter decisions, so the fixtures on both layers have to be looked
    // at again for the change to reach existing contacts.
    for (Collider::Impl* c : w.colliders)
        if (c->layer == layerA || c->layer == layerB)
            for (b2Fixture* f : c->fixtures) f->Refilter();
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return impl_->LayersCollide(layerA, layerB);
}

// Works in both directions and always edits both lists together; ShouldCollide and IsIgnored
// search one of them and depend on that. Null, a collider paired with itself, and a request that
// changes nothing are passed over.
void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    Collider::Impl& A = a->impl();
    Collider::Impl& B = b->impl();
    auto has = [](const Collider::Impl& x, const Collider::Impl* y) {
        return std::find(x.ignored.begin(), x.ignored.end(), y) != x.ignored.end();
    };
    if (ignore == has(A, &B)) return;
    if (ignore) {
        A.ignored.push_back(&B);
        B.ignored.push_back(&A);
    } else {
        std::erase(A.ignored, &B);
        std::erase(B.ignored, &A);
    }
    // Contacts already touching are flagged and go at the start of the next step; pairs that may
    // collide again are looked up anew.
    for (Collider::Impl* c : {&A, &B}) {
        for (b2Fixture* f : c->fixtures) f->Refilter();
        // Box2D does not update contacts between sleeping bodies, so a pair allowed to collide
        // again might otherwise go unnoticed until something else woke it.
        if (c->body) c->body->SetAwake(true);
    }
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    const auto& list = const_cast<Collider*>(a)->impl().ignored;
    const Collider::Impl* other = &const_cast<Collider*>(b)->impl();
    return std::find(list.begin(), list.end(), other) != list.end();
}

// Nearest accepted hit along the ray. hit may be null when just the yes or no matters, and it is
// left untouched on a miss.
bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit* hit, uint32_t mask,
                           bool hitTriggers) const {
    impl_->FlushPending();
    b2Vec2 p1, p2;
    float len;
    if (!RayEnds(origin, direction, distance, &p1, &p2, &len)) return false;
    NearestRay cb(*impl_, mask, hitTriggers);
    impl_->world.RayCast(&cb, p1, p2);
    if (!cb.hit) return false;
    if (hit) *hit = ToHit(cb.best, len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                                 bool hitTriggers) const {
    impl_->FlushPending();
    std::vector<RaycastHit> out;
    b2Vec2 p1, p2;
    float len;
    if (!RayEnds(origin, direction, distance, &p1, &p2, &len)) return out;
    AllRay cb(*impl_, mask, hitTriggers);
    impl_->world.RayCast(&cb, p1, p2);
    // Nearest first, ties by collider id. The loop below needs this order: the first record it
    // meets for a collider is that collider's nearest.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHitRecord& x, const RayHitRecord& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return ColliderOf(x.fixture)->id < ColliderOf(y.fixture)->id;
    });
    for (const RayHitRecord& r : cb.hits) {
        Collider* c = ColliderOf(r.fixture)->owner;
        // One hit per collider (a capsule is three fixtures): the nearest.
        if (std::any_of(out.begin(), out.end(), [c](const RaycastHit& h) { return h.collider == c; }))
            continue;
        out.push_back(ToHit(r, len));
    }
    return out;
}

bool PhysicsWorld::Linecast(Vec2 from, Vec2 to, RaycastHit* hit, uint32_t mask, bool hitTriggers) const {
    Vec2 d = to - from;
    // The direction need not be normalized, since RayEnds does that. Two equal points give a zero
    // direction and so no hit, and the cap on cast distance applies here too.
    return Raycast(from, d, d.Length(), hit, mask, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t mask,
                                                   bool hitTriggers) const {
    impl_->FlushPending();
    // A negative radius becomes 0, which tests a single point. Because of the argument order NaN
    // becomes 0 as well, while an infinite radius is caught by the next test.
    radius = std::max(0.0f, radius);
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius)) return {};
    CircleQuery cb(*impl_, center, radius, mask, hitTriggers, false);
    b2AABB box;
    box.lowerBound = ToB2(center - Vec2{radius, radius});
    box.upperBound = ToB2(center + Vec2{radius, radius});
    impl_->world.QueryAABB(&cb, box);
    // The tree reports in no useful order; sorting by id returns the colliders in the order of
    // their creation.
    std::sort(cb.found.begin(), cb.found.end(),
              [](Collider* x, Collider* y) { return x->impl().id < y->impl().id; });
    return std::move(cb.found);
}

// Same test as OverlapCircle, but it stops at the first overlap and needs no sorting.
bool PhysicsWorld::CheckCircle(Vec2 center, float radius, uint32_t mask, bool hitTriggers) const {
    impl_->FlushPending();
    radius = std::max(0.0f, radius);
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius)) return false;
    CircleQuery cb(*impl_, center, radius, mask, hitTriggers, true);
    b2AABB box;
    box.lowerBound = ToB2(center - Vec2{radius, radius});
    box.upperBound = ToB2(center + Vec2{radius, radius});
    impl_->world.QueryAABB(&cb, box);
    return !cb.found.empty();
}

// Refills out in place: existing entries and their point buffers are reused, so drawing each frame
// soon stops allocating. Every field is reset because an entry may have held another kind of
// shape.
void PhysicsWorld::CollectDebugShapes(std::vector<DebugShape>& out) const {
    impl_->FlushPending();
    size_t n = 0;
    // The reference is good until the next call, which may grow the vector and move its elements.
    auto next = [&](DebugShape::Kind kind) -> DebugShape& {
        if (n == out.size()) out.emplace_back();
        DebugShape& s = out[n++];
        s.kind = kind;
        s.points.clear();
        s.radius = 0;
        s.angle = 0;
        s.isStatic = s.isKinematic = s.isSensor = s.isJoint = s.isContact = false;
        s.awake = true;
        s.layer = 0;
        return s;
    };
    b2World& world = impl_->world;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        const b2Transform& xf = b->GetTransform();
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const b2Shape* shape = f->GetShape();
            DebugShape* s = nullptr;
            switch (shape->GetType()) {
                case b2Shape::e_polygon: {
                    auto* poly = static_cast<const b2PolygonShape*>(shape);
                    s = &next(DebugShape::Kind::Polygon);
                    for (int i = 0; i < poly->m_count; ++i)
                        s->points.push_back(FromB2(b2Mul(xf, poly->m_vertices[i])));
                    break;
                }
                case b2Shape::e_circle: {
                    auto* circle = static_cast<const b2CircleShape*>(shape);
                    s = &next(DebugShape::Kind::Circle);
                    s->points.push_back(FromB2(b2Mul(xf, circle->m_p)));
                    s->radius = circle->m_radius;
                    s->angle = b->GetAngle();
                    break;
                }
                case b2Shape::e_edge: {
                    auto* edge = static_cast<const b2EdgeShape*>(shape);
                    s = &next(DebugShape::Kind::Segment);
                    s->points.push_back(FromB2(b2Mul(xf, edge->m_vertex1)));
                    s->points.push_back(FromB2(b2Mul(xf, edge->m_vertex2)));
                    break;
                }
                default:
                    // Continues the fixture loop, not the switch: other shape types are not drawn,
                    // and s is still null here, so the lines below must not run.
                    continue;
            }
            s->isStatic = b->GetType() == b2_staticBody;
            s->isKinematic = b->GetType() == b2_kinematicBody;
            s->isSensor = f->IsSensor();
            s->awake = b->IsAwake();
            if (Collider::Impl* c = ColliderOf(f)) s->layer = c->owner->gameObject()->layer;
        }
    }
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        DebugShape& s = next(DebugShape::Kind::Segment);
        s.isJoint = true;
        s.points.push_back(FromB2(j->GetAnchorA()));
        s.points.push_back(FromB2(j->GetAnchorB()));
    }
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) {
            DebugShape& s = next(DebugShape::Kind::Point);
            s.isContact = true;
            s.points.push_back(FromB2(wm.points[i]));
        }
    }
    // Cuts off entries left over from an earlier, larger result.
    out.resize(n);
}

int PhysicsWorld::bodyCount() const {
    impl_->FlushPending();
    return impl_->world.GetBodyCount() - (impl_->anchor ? 1 : 0);
}

// Counts touching fixture contacts, sensors included, not collider pairs: two colliders that touch
// through two pairs of fixtures count as 2.
int PhysicsWorld::contactCount() const {
    int n = 0;
    for (b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++n;
    return n;
}

}  // namespace rb
