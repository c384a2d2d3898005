#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

namespace rb {

// A per-scene service stepped by the scene (the physics world is one).
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    // Runs in each physics step after the components' FixedUpdate hooks.
    virtual void FixedStep(float dt) { (void)dt; }
    // Runs at the end of each frame, after deferred destruction.
    virtual void EndOfFrame() {}
};

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // All live objects, roots first; objects being destroyed are left out.
    std::vector<GameObject*> AllObjects() const;
    std::vector<GameObject*> RootObjects() const;
    GameObject* Find(std::string_view name) const;  // first live object with that name
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    template <class T>
    T& System() {
        auto it = systems_.find(typeid(T));
        if (it == systems_.end()) {
            auto sys = std::make_unique<T>(*this);
            T* raw = sys.get();
            systems_.emplace(typeid(T), std::move(sys));
            systemOrder_.push_back(raw);
            return *raw;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // While building (a template being instantiated), Awake waits until the tree is complete.
    void BeginBuild() { ++building_; }
    void EndBuild();

    // Frame phases, driven by the engine.
    void RunStarts();
    void RunFixedUpdate(float dt);
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroyed();
    void DestroyAll();
    // Moves a root object with its children and components into another scene.
    void TransferTo(GameObject* root, Scene& other);

    // Internal bookkeeping used by objects and components.
    void OnComponentAdded(Component* c);
    void RequestDestroy(GameObject* obj);
    void RequestDestroy(Component* c);
    void Awaken(Component* c);

  private:
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void CollectTree(GameObject* obj, std::vector<GameObject*>& out);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every component, in creation order
    // Those with their own hook of each kind, and those not started yet (creation order; holes are
    // removed at the end of the frame).
    std::vector<Component*> updates_, fixeds_, lates_, unstarted_;
    void Forget(Component* c);  // leaves holes in every list
    std::vector<Component*> pendingAwake_;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    int building_ = 0;
};

}  // namespace rb
