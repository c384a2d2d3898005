#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace rb {

class Scene;
class GameObject;
class Component;
struct Collision;  // physics contact, defined by the physics layer
class Collider;

// Position, rotation about z (radians) and scale, relative to the parent.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec2 localPosition{};
    float localRotation = 0;
    Vec2 localScale{1, 1};

    Vec2 position() const;   // world
    float rotation() const;  // world, radians
    Vec2 lossyScale() const;
    void SetPosition(Vec2 world);
    void SetRotation(float worldRadians);
    void SetPositionAndRotation(Vec2 world, float worldRadians);
    Vec2 right() const { return Rotate({1, 0}, rotation()); }
    Vec2 up() const { return Rotate({0, 1}, rotation()); }
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    Vec2 TransformDirection(Vec2 local) const { return Rotate(local, rotation()); }

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, bool keepWorld = true);
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Finds a descendant by name, or by a path of names joined by "/".
    GameObject* Find(std::string_view path) const;
    GameObject* gameObject() const { return owner_; }

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
};

class GameObject {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    // Objects alive in the whole process (every scene, persistent ones included).
    static long LiveCount() { return liveCount_; }
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyed() const { return destroyRequested_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->hooks_ = HooksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    // Which per-frame hooks a component type has its own version of (the scene calls only those).
    template <class T>
    static uint8_t HooksOf();
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDoomed(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDoomed(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (includeInactive || ch->activeSelf())
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    std::shared_ptr<LifeToken> lifeToken() const { return token_; }

  private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    static bool IsDoomed(const Component* c);
    void PropagateActive(bool wasActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* ch : transform_.children())
            if (includeInactive || ch->activeSelf()) ch->CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Transform transform_;
    bool active_ = true;
    bool destroyRequested_ = false;
    bool freeNow_ = false;  // freed at the end of the current destruction round
    bool persistent_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    static inline long liveCount_ = 0;
};

// Base of every behaviour attached to an object. Hooks are called by the scene:
// Awake at creation, OnEnable/OnDisable, Start once before the first frame, Update every frame,
// FixedUpdate every physics step, LateUpdate after all frame updates, the contact and trigger
// hooks after each physics step, OnDestroy when destroyed (at the end of the frame).
class Component {
  public:
    virtual ~Component();
    Component() { ++liveCount_; }
    // Components alive in the whole process.
    static long LiveCount() { return liveCount_; }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnDestroy() {}
    // Values from a template's description; unknown keys are ignored.
    virtual void Configure(const nlohmann::json&) {}

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroying() const { return destroyRequested_; }
    Scene* scene() const;

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }

    // Named delayed and repeating calls, on scaled time. Starting one with a name that is
    // pending stops the pending one first. They die with the component.
    void Invoke(const std::string& name, double delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, double delay, double period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();  // all of this component's
    bool IsInvoking(const std::string& name) const;

    // Timed routines, stopped with the component.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

    std::shared_ptr<LifeToken> lifeToken() const { return token_; }

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    uint8_t hooks_ = 0xFF;        // kUpdateHook | kFixedHook | kLateHook, when overridden
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    static inline long liveCount_ = 0;
};

constexpr uint8_t kUpdateHook = 1, kFixedHook = 2, kLateHook = 4;

template <class T>
uint8_t GameObject::HooksOf() {
    using Hook = void (Component::*)();
    uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::Update), Hook>) h |= kUpdateHook;
    if (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) h |= kFixedHook;
    if (!std::is_same_v<decltype(&T::LateUpdate), Hook>) h |= kLateHook;
    return h;
}

// Destroys an object (with its children) or a component at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(GameObject* obj, double delaySeconds);
void Destroy(Component* c);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace rb
