/*
 * Implements the transform hierarchy, activation and the component side of the object lifecycle.
 * World values are worked out on demand by walking up the parents, so nothing is cached and local
 * fields can be written directly. Activation changes travel down the tree, with enabledCalled_ on
 * each component keeping OnEnable and OnDisable paired. Timers and routines are handed to the
 * current Engine, while Destroy only files a request with the owning Scene.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace rb {

// ---- Transform ----

Vec2 Transform::position() const {
    if (!parent_) return localPosition;
    // The parent's TransformPoint asks for its own position, so this recurses up to the root and
    // costs more the deeper the object is.
    return parent_->transform().TransformPoint(localPosition);
}

float Transform::rotation() const {
    return parent_ ? parent_->transform().rotation() + localRotation : localRotation;
}

Vec2 Transform::lossyScale() const {
    if (!parent_) return localScale;
    Vec2 p = parent_->transform().lossyScale();
    // Scales multiply axis by axis and ignore any rotation between parent and child.
    return {p.x * localScale.x, p.y * localScale.y};
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec2 s = lossyScale();
    // Scale first, then rotate, then move. With scale 2, a quarter turn and position {10, 0},
    // local {1, 0} becomes {2, 0}, then {0, 2}, then {10, 2}.
    return position() + Rotate({local.x * s.x, local.y * s.y}, rotation());
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    Vec2 s = lossyScale();
    // Undoes TransformPoint in the opposite order: move, rotate back, then divide by the scale.
    Vec2 v = Rotate(world - position(), -rotation());
    // An axis scaled to 0 has no inverse, so it yields 0 rather than infinity or NaN.
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0};
}

void Transform::SetPosition(Vec2 world) {
    localPosition = parent_ ? parent_->transform().InverseTransformPoint(world) : world;
}

void Transform::SetRotation(float worldRadians) {
    localRotation = parent_ ? worldRadians - parent_->transform().rotation() : worldRadians;
}

void Transform::SetPositionAndRotation(Vec2 world, float worldRadians) {
    SetPosition(world);
    SetRotation(worldRadians);
}

void Transform::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so parenting an object to itself is refused too. A cycle would
    // make the recursive world getters and the parent walks run forever.
    for (GameObject* p = newParent; p; p = p->transform().parent_)
        if (p == owner_) {
            LogWarning("SetParent: '", owner_->name, "' cannot become a child of its own descendant");
            return;
        }
    // Pose and activity depend on the old parent, so they must be read before the links change.
    Vec2 pos = position();
    float rot = rotation();
    bool wasActive = owner_->activeInHierarchy();
    if (parent_) std::erase(parent_->transform().children_, owner_);
    parent_ = newParent;
    if (parent_) parent_->transform().children_.push_back(owner_);
    // Only position and rotation are kept; localScale stays as it is, so the world size can change
    // under a scaled parent.
    if (keepWorld) SetPositionAndRotation(pos, rot);
    owner_->PropagateActive(wasActive);
}

GameObject* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* ch : children_) {
        // Only the first name must be a direct child. For "Arm/Hand", each child "Arm" is asked to
        // find "Hand", which has no slash and so may lie at any depth below it. If one "Arm" has
        // no match, the next is tried.
        if (ch->destroyed() || ch->name != head) continue;
        if (slash == std::string_view::npos) return ch;
        if (GameObject* g = ch->transform().Find(path.substr(slash + 1))) return g;
    }
    // A plain name is looked for among all direct children before going deeper, so a nearer match
    // at this level wins.
    if (slash == std::string_view::npos) {
        for (GameObject* ch : children_)
            if (!ch->destroyed())
                if (GameObject* g = ch->transform().Find(path)) return g;
    }
    return nullptr;
}

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {
    ++liveCount_;
}

GameObject::~GameObject() {
    // Handles share this token, so from here on they read as none.
    token_->alive = false;
    --liveCount_;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent())
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == active_) return;
    bool was = activeInHierarchy();
    active_ = active;
    PropagateActive(was);
}

// wasActive is the effective state before the change. The same value serves the children, because
// a child whose own flag is on has the effective state of its parent.
void GameObject::PropagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive || destroyRequested_) return;
    for (auto& c : components_) {
        if (c->destroyRequested_ || !c->enabled_) continue;
        if (now) {
            if (!c->awoken_) {
                // First activation of an object that was inactive when the component was added.
                // Awaken delivers OnEnable itself after Awake, hence the continue.
                scene_->Awaken(c.get());
                continue;
            }
            if (!c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (GameObject* ch : transform_.children())
        if (ch->active_) ch->PropagateActive(wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set and the component stored before the scene is told, since that call can
    // run Awake at once.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    scene_->OnComponentAdded(raw);
}

bool GameObject::IsDoomed(const Component* c) {
    return c->destroyRequested_;
}

// ---- Component ----

Component::~Component() {
    token_->alive = false;
    --liveCount_;
}

Transform& Component::transform() const {
    return owner_->transform();
}
Scene* Component::scene() const {
    return owner_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Before Awake only the flag is stored; Awaken reads it later and decides on OnEnable.
    if (!awoken_ || destroyRequested_) return;
    // On an inactive object OnEnable is held back until PropagateActive delivers it.
    if (on && owner_->activeInHierarchy() && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
    Engine::current().AddTimer(this, name, delay, -1, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, double delay, double period,
                                std::function<void()> fn) {
    // A period of zero or less becomes 0.0001, so the timer is given a positive one.
    Engine::current().AddTimer(this, name, delay, period > 0 ? period : 0.0001, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    Engine::current().CancelTimer(this, name);
}
void Component::CancelInvoke() {
    Engine::current().CancelTimers(this);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::current().HasTimer(this, name);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::current().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle& handle) {
    handle.Stop();
}
void Component::StopAllCoroutines() {
    Engine::current().StopRoutines(this);
}

// ---- free functions ----

void Destroy(GameObject* obj) {
    if (obj && !obj->destroyed()) obj->scene()->RequestDestroy(obj);
}

void Destroy(GameObject* obj, double delaySeconds) {
    if (!obj) return;
    if (delaySeconds <= 0) return Destroy(obj);
    // Carried by a small helper component, so the call dies with the object if it goes first.
    struct DelayedDestroy : Component {};
    auto* d = obj->AddComponent<DelayedDestroy>();
    // A handle rather than a raw pointer: if the object is gone it yields null, which Destroy
    // ignores.
    Ref<GameObject> target = obj;
    d->Invoke("__destroy", delaySeconds, [target] { Destroy(target.get()); });
}

void Destroy(Component* c) {
    if (c && !c->destroying()) c->scene()->RequestDestroy(c);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) Engine::current().MakePersistent(obj);
}

}  // namespace rb
