#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace rb {

// The registered instance of a component type, found in the scene (or among the persistent
// objects) when none is registered. A copy created while another is registered destroys itself.
template <class T>
class Singleton {
  public:
    static T* Get() {
        if (T* t = registered().get()) return t;
        if (!Engine::exists()) return nullptr;
        // A scene without one is searched once per frame and physics step, not on every call.
        const TimeState& ts = Engine::current().timeState();
        Miss& miss = lastMiss();
        if (miss.engine == &Engine::current() && miss.frame == ts.frameCount &&
            miss.step == ts.fixedStepCount)
            return nullptr;
        T* found = Engine::current().FindObjectOfType<T>();
        if (found)
            registered() = found;
        else
            miss = {&Engine::current(), ts.frameCount, ts.fixedStepCount};
        return found;
    }
    // Call from Awake. Returns false (and destroys the object) when another copy is registered.
    static bool Register(T* self, bool keepAcrossLoads) {
        T* existing = registered().get();
        if (existing && existing != self) {
            Destroy(self->gameObject());
            return false;
        }
        registered() = self;
        lastMiss() = {};
        if (keepAcrossLoads) DontDestroyOnLoad(self->gameObject());
        return true;
    }
    static void Unregister(T* self) {
        if (registered().get() == self) registered().reset();
    }

  private:
    struct Miss {
        const Engine* engine = nullptr;
        long frame = -1, step = -1;
    };
    static Miss& lastMiss() {
        static Miss m;
        return m;
    }
    static Ref<T>& registered() {
        static Ref<T> r;
        return r;
    }
};

}  // namespace rb
