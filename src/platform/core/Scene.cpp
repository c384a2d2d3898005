/*
 * Owns the objects of a scene and takes their components through waking, starting, per-frame hooks
 * and destruction. Components are registered by the hooks they override, and the run loops walk
 * those lists by index because a hook may append entries or turn them into null holes. A component
 * is called by these loops only after Awake and then Start. Destruction has two steps:
 * RequestDestroy marks and queues, then ProcessDestroyed runs the last hooks, ends the handles and
 * frees the memory.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rb {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Runs the destruction hooks while the objects and systems still exist.
    DestroyAll();
    objects_.clear();
    // Systems go last: components may still use them while being destroyed.
    systemOrder_.clear();
    systems_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(this, name);
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    // With keepWorld false the new object keeps its default local values, so it starts exactly at
    // its parent.
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// Returns the first match in list order, inactive objects included; FindWithTag leaves those out.
GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

void Scene::OnComponentAdded(Component* c) {
    components_.push_back(c);
    if (c->hooks_ & kUpdateHook) updates_.push_back(c);
    if (c->hooks_ & kFixedHook) fixeds_.push_back(c);
    if (c->hooks_ & kLateHook) lates_.push_back(c);
    unstarted_.push_back(c);
    // During a build Awake waits for EndBuild, so it can see components added later in the same
    // build. Outside one, a component on an inactive object is woken by PropagateActive when the
    // object becomes active.
    if (building_ > 0)
        pendingAwake_.push_back(c);
    else if (c->gameObject()->activeInHierarchy())
        Awaken(c);
}

void Scene::Awaken(Component* c) {
    if (c->awoken_ || c->destroyRequested_) return;
    // Set before the call, so that a hook which toggles the object's activity can't cause a second
    // Awake.
    c->awoken_ = true;
    c->Awake();
    // Everything is checked again because Awake may have destroyed, disabled or deactivated the
    // component, or already triggered OnEnable by toggling it.
    if (!c->destroyRequested_ && c->enabled_ && c->gameObject()->activeInHierarchy() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Scene::EndBuild() {
    // Builds nest: going from 2 to 1 returns here, and only the outermost end wakes the
    // components.
    if (--building_ > 0) return;
    // The list is moved out first, since an Awake may start another build that appends to
    // pendingAwake_.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (Component* c : pending)
        if (c->gameObject()->activeInHierarchy()) Awaken(c);
}

void Scene::RunStarts() {
    bool any = false;
    // The size is read on each turn, so components added by a Start are reached in this same pass.
    // Inactive or disabled ones stay listed and get their Start in a later pass.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c && c->awoken_ && !c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            any = true;
            c->Start();
        }
    }
    if (any) std::erase_if(unstarted_, [](Component* c) { return c && c->started_; });
}

void Scene::RunFixedUpdate(float dt) {
    TimeState& ts = Engine::current().timeState();
    // False while the FixedUpdate hooks run and true once the systems step. The hooks go first, so
    // the systems work with what they have just set.
    ts.worldStepped = false;
    for (size_t i = 0; i < fixeds_.size(); ++i) {
        Component* c = fixeds_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    ts.worldStepped = true;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(dt);
}

void Scene::RunUpdate() {
    for (size_t i = 0; i < updates_.size(); ++i) {
        Component* c = updates_[i];
        // A component added during this loop is visited but not yet started, so its first Update
        // comes after a RunStarts.
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::RunLateUpdate() {
    for (size_t i = 0; i < lates_.size(); ++i) {
        Component* c = lates_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

void Scene::CollectTree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (GameObject* ch : obj->transform().children()) CollectTree(ch, out);
}

void Scene::RequestDestroy(GameObject* obj) {
    std::vector<GameObject*> tree;
    CollectTree(obj, tree);
    for (GameObject* o : tree) {
        // A child destroyed earlier is already queued and must not be queued twice. Components are
        // not marked here, so their frame hooks can still run until ProcessDestroyed.
        if (o->destroyRequested_) continue;
        o->destroyRequested_ = true;
        doomedObjects_.push_back(o);
    }
}

void Scene::RequestDestroy(Component* c) {
    if (c->destroyRequested_) return;
    c->destroyRequested_ = true;
    doomedComponents_.push_back(c);
}

void Scene::DestroyComponentNow(Component* c) {
    // A component can come up twice in one round, once by its own request and once with its
    // object; the token tells that its hooks have run.
    if (!c->token_->alive) return;  // already done
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    // OnDestroy pairs with Awake: a component that never woke gets neither.
    if (c->awoken_) c->OnDestroy();
    // The scene may be torn down when there is no engine any more.
    if (Engine::exists()) {
        Engine::current().CancelTimers(c);
        Engine::current().StopRoutines(c);
    }
    // Cleared last, so handles to the component still resolve inside its own OnDisable and
    // OnDestroy.
    c->token_->alive = false;
}

void Scene::Forget(Component* c) {
    // Writes null instead of erasing, because shifting the entries would make a loop in progress
    // skip one.
    for (auto* list : {&components_, &updates_, &fixeds_, &lates_, &unstarted_})
        std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
}

void Scene::ProcessDestroyed() {
    // Sweeps out the holes left by Forget. This shifts entries, so it must not run inside one of
    // the run loops.
    for (auto* list : {&components_, &updates_, &fixeds_, &lates_, &unstarted_}) std::erase(*list, nullptr);
    // Destruction hooks may destroy more; keep going until nothing is left.
    for (int round = 0; round < 64 && (!doomedObjects_.empty() || !doomedComponents_.empty()); ++round) {
        // Taking the queues out lets hooks queue new requests for the next round without
        // disturbing the loops below. After 64 rounds whatever is left waits for the next call.
        auto objs = std::move(doomedObjects_);
        doomedObjects_.clear();
        auto comps = std::move(doomedComponents_);
        doomedComponents_.clear();

        for (Component* c : comps) DestroyComponentNow(c);
        for (GameObject* o : objs) {
            o->token_->alive = false;
            for (auto& c : o->components_) {
                c->destroyRequested_ = true;
                DestroyComponentNow(c.get());
            }
        }
        // Now nothing refers to them through handles; unlink and free.
        for (auto* list : {&components_, &updates_, &fixeds_, &lates_, &unstarted_})
            std::erase_if(*list, [](Component* c) { return !c || c->destroyRequested_; });
        // Raw pointers must leave every list before the components they point to are freed below.
        std::erase_if(pendingAwake_, [](Component* c) { return c->destroyRequested_; });
        for (Component* c : comps) {
            auto& list = c->gameObject()->components_;
            if (c->gameObject()->destroyRequested_) continue;  // freed with its object
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Only this round's: an object doomed by a hook above still has its own round to come
        // (its components' destruction hooks), and freeing it now would leave them dangling.
        for (GameObject* o : objs) o->freeNow_ = true;
        // A second pass, because each object tests its parent's flag and all flags must be set by
        // then. Only a surviving parent needs its child list cleaned.
        for (GameObject* o : objs) {
            GameObject* parent = o->transform().parent_;
            if (parent && !parent->freeNow_) std::erase(parent->transform().children_, o);
        }
        // Frees the objects together with the components they still own.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->freeNow_; });
    }
}

void Scene::DestroyAll() {
    for (auto& o : objects_) RequestDestroy(o.get());
    ProcessDestroyed();
}

void Scene::TransferTo(GameObject* root, Scene& other) {
    // Detaching keeps the world pose and leaves no link from the old scene's tree into the moved
    // one.
    if (root->transform().parent()) root->transform().SetParent(nullptr);
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* o : tree) {
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        o->scene_ = &other;
        // Only ownership moves; the object's address stays the same, so pointers and handles to it
        // remain valid.
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
        for (auto& c : o->components_) {
            // Left as a hole until the end of the frame, so a running update loop skips nothing.
            Forget(c.get());
            std::erase(pendingAwake_, c.get());
            other.components_.push_back(c.get());
            if (c->hooks_ & kUpdateHook) other.updates_.push_back(c.get());
            if (c->hooks_ & kFixedHook) other.fixeds_.push_back(c.get());
            if (c->hooks_ & kLateHook) other.lates_.push_back(c.get());
            // Components that have not yet started or woken are queued in the new scene, so they
            // get those hooks there, once.
            if (!c->started_) other.unstarted_.push_back(c.get());
            if (!c->awoken_) other.pendingAwake_.push_back(c.get());
        }
    }
    // Borrows the build mechanism to wake the arrivals: the counter goes from 0 to 1 and EndBuild
    // brings it back to 0. If the other scene is in a build, its own EndBuild wakes them.
    if (other.building_ == 0 && !other.pendingAwake_.empty()) {
        ++other.building_;
        other.EndBuild();
    }
}

}  // namespace rb
