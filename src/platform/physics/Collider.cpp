/*
 * Turns collider components into Box2D fixtures and takes them down again. A collider registers
 * with its world, is queued when enabled, and Build later puts its shapes on the nearest
 * rigidbody's body or on a static body of its own; Unbuild reverses that. A non-null body means
 * "built": Configure and SetTrigger rebuild only then, since an unbuilt collider reads its fields
 * when its turn comes. Registration has to come before building, and Unbuild before Unregister.
 * Bounds and point queries flush the queue first, so they see colliders enabled a moment ago.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsImpl.h"

namespace rb {

namespace {
// An out-of-range layer falls back to 0 and is not pulled to the nearest limit: 40 becomes 0, not
// 31.
int ClampLayer(int l) {
    return l >= 0 && l < 32 ? l : 0;
}

void ReadColliderFields(Collider& c, const nlohmann::json& j) {
    c.isTrigger = json::Bool(j, "isTrigger", c.isTrigger);
    c.friction = json::Float(j, "friction", c.friction);
    c.restitution = json::Float(j, "restitution", c.restitution);
    c.density = json::Float(j, "density", c.density);
    // "center" is the fallback for "offset"; when both are given, "offset" wins.
    c.offset = json::Vector(j, "offset", json::Vector(j, "center", c.offset));
    if (j.is_object() && j.contains("group")) {
        int g = json::Int(j, "group", 0);
        // Checked before the cast to 16 bits: 40000 would wrap to -25536, and in Box2D a shared
        // negative group means "never collide".
        if (g < -32768 || g > 32767) {
            LogWarning("collider on '", c.gameObject()->name, "': group ", g, " out of range, using 0");
            g = 0;
        }
        c.SetCollisionGroup(static_cast<int16_t>(g));
    }
}

// Bad points are dropped and the rest kept, so a square with one bad corner comes back as a
// triangle. Whether enough points remain is decided later, in AddPolygon.
std::vector<Vec2> ReadPoints(const nlohmann::json& a, const std::string& where) {
    std::vector<Vec2> out;
    if (!a.is_array()) return out;
    for (const auto& p : a) {
        Vec2 v;
        if (json::Point(p, "points", v))
            out.push_back(v);
        else
            LogWarning("PolygonCollider on '", where, "': a point is not [x, y] within the arena, skipped");
    }
    return out;
}
}  // namespace

// ---- Collider::Impl ----

bool Collider::Impl::Register() {
    if (world) return true;
    world = WorldOf(owner);
    if (!world) return false;
    id = world->nextColliderId++;
    world->colliders.push_back(this);
    return true;
}

void Collider::Impl::Unregister() {
    // Ignored pairs are stored on both sides, so each partner must forget this collider before its
    // pointer goes stale. This happens ahead of the world test, so the links are cut even when
    // there is no world.
    for (Collider::Impl* other : ignored) std::erase(other->ignored, this);
    ignored.clear();
    if (!world) return;
    std::erase(world->colliders, this);
    std::erase(world->pending, this);
    pending = false;
    world = nullptr;
}

void Collider::Impl::RequestBuild() {
    if (!world && !Register()) return;
    // Together with the pending flag this keeps a collider in the queue at most once, and out of
    // it once built.
    if (body || pending) return;
    pending = true;
    world->pending.push_back(this);
}

b2Filter Collider::Impl::Filter() const {
    b2Filter f;
    // Layers 0 to 14 get a bit each (layer 3 gives 0x0008), while 15 to 31 share 0x8000. The
    // category bits therefore cannot tell the upper layers apart.
    f.categoryBits = static_cast<uint16_t>(layer < 16 ? 1u << layer : 0x8000u);
    f.maskBits = 0xFFFF;  // layers are matched by the world's table (32 of them do not fit 16 bits)
    f.groupIndex = group;
    return f;
}

void Collider::Impl::CheckLayer() {
    // Compared after clamping, so a move between two invalid layers, such as 40 to 50, counts as
    // no change.
    int l = ClampLayer(owner->gameObject()->layer);
    if (l == layer) return;
    layer = l;
    b2Filter f = Filter();
    for (b2Fixture* fx : fixtures) fx->SetFilterData(f);  // refilters its contacts
}

void Collider::Impl::Build() {
    // Rebuild may call this while the collider is still queued, so it leaves the queue before
    // anything else.
    if (pending) {
        pending = false;
        if (world) std::erase(world->pending, this);
    }
    // Box2D does not allow bodies or fixtures to be created while the world is locked during a
    // step.
    if (body || !world || world->world.IsLocked()) return;
    GameObject* go = owner->gameObject();
    if (!owner->isActiveAndEnabled() || go->destroyed()) return;
    if (Rigidbody* rb = go->GetComponentInParent<Rigidbody>()) {
        Rigidbody::Impl& ri = rb->impl();
        ri.EnsureBody();
        // A rigidbody whose body is missing or belongs to another world is passed over, and the
        // collider becomes static below.
        if (ri.body && ri.world == world) {
            ri.SyncFromTransform();  // shapes are placed relative to where the body is now
            body = ri.body;
            attached = &ri;
        }
    }
    if (!body) {
        Pose P = WorldPose(go);
        b2BodyDef d;
        d.type = b2_staticBody;
        d.position = ToB2(P.p);
        d.angle = P.r;
        body = world->world.CreateBody(&d);
        if (!body) return;
        ownsBody = true;
        // The pose the static body was created at, kept because the body does not move along with
        // the transform by itself.
        staticPose = P;
        world->staticColliders.push_back(this);
    }
    // Set before CreateFixtures, which reads it through Filter().
    layer = ClampLayer(go->layer);
    CreateFixtures();
    if (attached) {
        attached->colliders.push_back(this);
        // Comes after the fixtures exist and this collider is listed, so that the mass data can
        // take the new shapes into account.
        attached->ApplyMass();
    }
}

void Collider::Impl::Unbuild() {
    if (pending) {
        pending = false;
        if (world) std::erase(world->pending, this);
    }
    if (!body) return;
    if (world && !world->world.IsLocked()) {
        if (ownsBody) {
            std::erase(world->staticColliders, this);
            // Destroying the body also destroys its fixtures, so they need no loop of their own
            // here.
            world->world.DestroyBody(body);
        } else {
            // Destroying a fixture ends its contacts, which Box2D reports to a contact listener.
            // The loop runs over a copy so that it does not depend on the member list during those
            // calls.
            std::vector<b2Fixture*> fx = fixtures;
            for (b2Fixture* f : fx) body->DestroyFixture(f);
            if (attached) {
                std::erase(attached->colliders, this);
                // Runs after this collider has left the list, so the body's mass data is worked
                // out from the colliders that remain.
                attached->ApplyMass();
            }
        }
    }
    fixtures.clear();
    body = nullptr;
    attached = nullptr;
    ownsBody = false;
}

void Collider::Impl::AddCircle(b2Vec2 c, float r, const b2FixtureDef& base, float densityFactor) {
    // Written as !(r > 0) so that a NaN radius is refused too; r <= 0 would let it through.
    if (!(r > 0) || !std::isfinite(r) || !c.IsValid()) {
        LogWarning("collider on '", owner->gameObject()->name, "': circle radius ", r,
                   " is not positive, no shape");
        return;
    }
    b2CircleShape shape;
    shape.m_p = c;
    shape.m_radius = r;
    b2FixtureDef def = base;
    def.shape = &shape;
    // The factor lets a compound shape weigh less per part; the capsule uses 0.5 for its two ends.
    def.density = base.density * densityFactor;
    if (b2Fixture* f = body->CreateFixture(&def)) fixtures.push_back(f);
}

void Collider::Impl::AddPolygon(const std::vector<b2Vec2>& pts, const b2FixtureDef& base) {
    const std::string& name = owner->gameObject()->name;
    size_t n = pts.size();
    if (n < 3) {
        LogWarning("collider on '", name, "': a polygon needs 3 points, has ", n, "; no shape");
        return;
    }
    if (n > b2_maxPolygonVertices) {
        // Fan split, good for convex outlines.
        for (size_t i = 1; i + 1 < n; i += b2_maxPolygonVertices - 2) {
            // Each piece starts at pts[0] and shares an edge with the next one. With a limit of 8
            // and 10 points, the pieces are 0,1..7 and 0,7,8,9. None exceeds the limit, so the
            // recursive call does not split again.
            std::vector<b2Vec2> piece{pts[0]};
            for (size_t k = i; k < n && k <= i + b2_maxPolygonVertices - 2; ++k) piece.push_back(pts[k]);
            AddPolygon(piece, base);
        }
        return;
    }
    // Box2D welds points closer than half a linear slop and silently swaps a degenerate polygon
    // for a 2 x 2 box: refuse those here.
    const float weld = 0.5f * b2_linearSlop;
    int distinct = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!pts[i].IsValid()) {
            LogWarning("collider on '", name, "': a polygon point is not finite; no shape");
            return;
        }
        bool unique = true;
        // A point counts as distinct only if it is farther than the weld distance from every
        // earlier one. Four corners of which two coincide count as 3 and still make a triangle.
        for (size_t k = 0; k < i && unique; ++k) unique = b2DistanceSquared(pts[i], pts[k]) > weld * weld;
        distinct += unique;
    }
    float area = 0;
    // The shoelace sum is twice the signed area: a 1 x 1 square gives 2 or -2 depending on
    // winding. The test below uses the absolute value because a mirrored scale reverses the
    // winding.
    for (size_t i = 0; i < n; ++i) area += b2Cross(pts[i], pts[(i + 1) % n]);
    if (distinct < 3 || std::fabs(area) * 0.5f < 1e-6f) {
        LogWarning("collider on '", name, "': the shape has no area; no shape");
        return;
    }
    b2PolygonShape shape;
    shape.Set(pts.data(), static_cast<int32>(n));
    b2FixtureDef def = base;
    def.shape = &shape;
    if (b2Fixture* f = body->CreateFixture(&def)) fixtures.push_back(f);
}

void Collider::Impl::CreateFixtures() {
    Collider& c = *owner;
    Pose cp = WorldPose(c.gameObject());
    const b2Transform bx = body->GetTransform();
    // Goes from the collider's local space to the world and from there into the body's frame, so a
    // collider on a child object lands in the right place. With the body at (2, 0), the object at
    // (5, 1), scale 2 and no rotation, local (1, 0) is (7, 1) in the world and (5, 1) on the body.
    auto toBody = [&](Vec2 local) { return b2MulT(bx, ToB2(PoseToWorld(cp, local))); };
    // Absolute values, because a mirrored object has a negative scale but its radii must stay
    // positive.
    Vec2 sa{std::fabs(cp.s.x), std::fabs(cp.s.y)};

    b2FixtureDef base;
    base.friction = std::max(0.0f, c.friction);
    base.restitution = std::max(0.0f, c.restitution);
    base.density = c.isTrigger ? 0.0f : std::max(0.0f, c.density);  // triggers add no mass
    base.isSensor = c.isTrigger;
    base.filter = Filter();
    // Leads from a fixture back to this Impl, so the fixtures must not outlive it.
    base.userData.pointer = reinterpret_cast<uintptr_t>(this);

    auto box = [&](Vec2 center, Vec2 half, Vec2 ax, Vec2 ay) {
        // The corners are converted one by one, so rotation and uneven scale are already contained
        // in the polygon.
        std::vector<b2Vec2> pts{
            toBody(center - ax * half.x - ay * half.y), toBody(center + ax * half.x - ay * half.y),
            toBody(center + ax * half.x + ay * half.y), toBody(center - ax * half.x + ay * half.y)};
        AddPolygon(pts, base);
    };

    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        box(c.offset, {std::fabs(b->size.x) * 0.5f, std::fabs(b->size.y) * 0.5f}, {1, 0}, {0, 1});
    } else if (auto* ci = dynamic_cast<CircleCollider*>(&c)) {
        // A Box2D circle cannot be stretched, so the larger scale wins: radius 0.5 at scale (1, 3)
        // becomes 1.5.
        AddCircle(toBody(c.offset), std::fabs(ci->radius) * std::max(sa.x, sa.y), base);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        Vec2 axis = cap->horizontal ? Vec2{1, 0} : Vec2{0, 1};
        Vec2 perp = cap->horizontal ? Vec2{0, 1} : Vec2{1, 0};
        float sAxis = cap->horizontal ? sa.x : sa.y;
        float sPerp = cap->horizontal ? sa.y : sa.x;
        float r = std::fabs(cap->radius) * sPerp;
        // With radius 0.25, height 1 and scale 2, r is 0.5 and straight is 0.5 * 2 - 0.5 = 0.5.
        // The full length is then 2 * (0.5 + 0.5) = 2, the scaled height.
        float straight = std::fabs(cap->height) * 0.5f * sAxis - r;  // half the straight part, scaled
        // A capsule no longer than it is wide has no straight part and becomes one circle. This
        // also keeps a zero scale out of the division below.
        if (straight <= b2_linearSlop || sAxis == 0) {
            AddCircle(toBody(c.offset), r, base);
        } else {
            float la = straight / sAxis;  // back in local units
            // A box and two round ends; the ends at half density so the mass matches the capsule.
            box(c.offset, {std::fabs(cap->radius), la}, perp, axis);
            AddCircle(toBody(c.offset + axis * la), r, base, 0.5f);
            AddCircle(toBody(c.offset - axis * la), r, base, 0.5f);
        }
    } else if (auto* poly = dynamic_cast<PolygonCollider*>(&c)) {
        auto add = [&](const std::vector<Vec2>& local) {
            std::vector<b2Vec2> pts;
            pts.reserve(local.size());
            for (Vec2 p : local) pts.push_back(toBody(p + c.offset));
            AddPolygon(pts, base);
        };
        // The outline and the extra pieces add up; both end as fixtures of this one collider.
        if (!poly->points.empty()) add(poly->points);
        for (const auto& piece : poly->pieces) add(piece);
    }
}

// ---- Collider ----

Collider::Collider() : impl_(std::make_unique<Impl>(this)) {}

Collider::~Collider() {
    impl_->Unbuild();
    impl_->Unregister();
}

void Collider::Awake() {
    impl_->Register();
}
void Collider::OnEnable() {
    impl_->RequestBuild();
}
void Collider::OnDisable() {
    impl_->Unbuild();
}
void Collider::OnDestroy() {
    // Unbuild needs the world pointer that Unregister clears, so this order matters. The
    // destructor repeats both calls, which then find nothing left to remove.
    impl_->Unbuild();
    impl_->Unregister();
}

void Collider::Configure(const nlohmann::json& j) {
    ReadColliderFields(*this, j);
    if (impl_->body) Rebuild();
}

void Collider::SetTrigger(bool on) {
    if (isTrigger == on) return;
    isTrigger = on;
    if (impl_->body) Rebuild();
}

void Collider::SetFriction(float f) {
    friction = f;
    // Live fixtures take the new value directly, without a rebuild. The body's contact list also
    // holds contacts of other colliders on the same body, hence the ownership test in the loop
    // below.
    for (b2Fixture* fx : impl_->fixtures) fx->SetFriction(std::max(0.0f, f));
    if (!impl_->body) return;
    // Contacts mix the friction once, when they are made.
    for (b2ContactEdge* e = impl_->body->GetContactList(); e; e = e->next)
        if (ColliderOf(e->contact->GetFixtureA()) == impl_.get() ||
            ColliderOf(e->contact->GetFixtureB()) == impl_.get())
            e->contact->ResetFriction();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (impl_->attached) return impl_->attached->owner;
    if (impl_->body) return nullptr;  // built static
    // Not built yet: the answer comes from the same parent lookup that Build will use.
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

void Collider::Rebuild() {
    if (!impl_->world && !impl_->Register()) return;
    impl_->Unbuild();
    // Builds at once instead of queueing. A disabled collider stays without a shape until OnEnable
    // asks for one.
    if (isActiveAndEnabled()) impl_->Build();
}

void Collider::GetBounds(Vec2* lo, Vec2* hi) const {
    if (impl_->world) impl_->world->FlushPending();
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    bool any = false;
    for (b2Fixture* f : impl_->fixtures) {
        const b2Shape* s = f->GetShape();
        for (int32 i = 0; i < s->GetChildCount(); ++i) {
            b2AABB a;
            s->ComputeAABB(&a, f->GetBody()->GetTransform(), i);
            // The first box replaces the zero one instead of being merged with it; otherwise a
            // shape spanning (3, 3) to (4, 4) would report bounds starting at (0, 0).
            if (any) {
                box.Combine(a);
            } else {
                box = a;
                any = true;
            }
        }
    }
    // Without a shape the bounds shrink to a single point at the object's position.
    if (!any) {
        Vec2 p = WorldPose(gameObject()).p;
        box.lowerBound = box.upperBound = ToB2(p);
    }
    if (lo) *lo = FromB2(box.lowerBound);
    if (hi) *hi = FromB2(box.upperBound);
}

bool Collider::OverlapPoint(Vec2 worldPoint) const {
    if (impl_->world) impl_->world->FlushPending();
    for (b2Fixture* f : impl_->fixtures)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

void Collider::SetCollisionGroup(int16_t group) {
    if (impl_->group == group) return;
    // Stored even when nothing is built, because Filter() hands it to fixtures made later.
    impl_->group = group;
    b2Filter f = impl_->Filter();
    for (b2Fixture* fx : impl_->fixtures) fx->SetFilterData(f);
}

int16_t Collider::collisionGroup() const {
    return impl_->group;
}

void BoxCollider::Configure(const nlohmann::json& j) {
    // Reads the shared fields directly rather than through Collider::Configure, which would
    // rebuild once with the old size and again below.
    ReadColliderFields(*this, j);
    size = json::Vector(j, "size", size);
    if (impl_->body) Rebuild();
}

void CircleCollider::Configure(const nlohmann::json& j) {
    ReadColliderFields(*this, j);
    radius = json::Float(j, "radius", radius);
    if (impl_->body) Rebuild();
}

void CapsuleCollider::Configure(const nlohmann::json& j) {
    ReadColliderFields(*this, j);
    radius = json::Float(j, "radius", radius);
    height = json::Float(j, "height", height);
    if (j.is_object() && j.contains("direction")) {
        const auto& d = j["direction"];
        if (d.is_string())
            horizontal = d.get<std::string>() == "x";
        else if (d.is_number())
            horizontal = d.get<int>() == 0;
    }
    if (impl_->body) Rebuild();
}

void PolygonCollider::Configure(const nlohmann::json& j) {
    ReadColliderFields(*this, j);
    if (!j.is_object()) return;
    const std::string& where = gameObject()->name;
    // A "points" value that is not an array empties the outline, whereas a "pieces" value that is
    // not an array leaves the old pieces in place.
    if (j.contains("points")) points = ReadPoints(j["points"], where);
    if (j.contains("pieces") && j["pieces"].is_array()) {
        pieces.clear();
        for (const auto& piece : j["pieces"]) pieces.push_back(ReadPoints(piece, where));
    }
    if (impl_->body) Rebuild();
}

}  // namespace rb
