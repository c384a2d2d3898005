#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace rb {

// Scaled and real game time. Read through Time:: anywhere on the main thread.
struct TimeState {
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    double fixedTime = 0;     // scaled time of the physics steps taken
    float deltaTime = 0;      // scaled frame time; the step length inside a physics step
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;  // caps the physics catch-up of one frame
    long frameCount = 0;
    long fixedStepCount = 0;
    bool inFixedStep = false;
    bool worldStepped = false;  // inside a physics step: the world has moved (contact hooks run)
};

class Engine;

namespace Time {
double time();
double unscaledTime();
double fixedTime();
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float s);
long frameCount();
long fixedStepCount();
}  // namespace Time

using SceneBuilder = std::function<void(Scene&)>;

// The main loop's state: the current scene, objects that survive loads, time, timers, routines,
// the scene registry with its fade, and the random generator.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Scene& scene() { return *scene_; }
    TimeState& timeState() { return time_; }
    Random& random() { return random_; }

    // One frame of realDt seconds: starts, physics steps, updates, timers, routines, late
    // updates, the fade, deferred destruction and a pending scene load.
    void Frame(float realDt);
    // Runs frames of dt until the scaled game time has advanced by seconds (or maxFrames).
    void RunFor(double seconds, float dt = 1.0f / 60.0f);

    // Scene registry and loading.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Loads at the end of this frame, without a fade.
    void LoadScene(const std::string& name);
    // Fades out over 0.5 s, loads, fades in over 0.5 s (real time). Ignored while a fade runs.
    bool LoadSceneWithFade(const std::string& name);
    bool fading() const { return fadePhase_ != FadePhase::None; }
    float fadeAlpha() const { return fadeAlpha_; }
    // The game asks to quit (its Exit button): the window or headless loop ends after this frame
    // and the app shuts down as when the window is closed.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    static constexpr float kFadeSeconds = 0.5f;
    // Called after each scene has been built.
    std::function<void(Scene&)> onSceneLoaded;

    void MakePersistent(GameObject* obj);
    Scene& persistentScene() { return *persistent_; }
    template <class T>
    T* FindPersistent() const {
        return persistent_->FindObjectOfType<T>(true);
    }
    // Looks in the persistent objects, then in the current scene.
    template <class T>
    T* FindObjectOfType() const {
        if (auto* t = FindPersistent<T>()) return t;
        return scene_ ? scene_->FindObjectOfType<T>() : nullptr;
    }

    // Timers and routines (used through Component).
    void AddTimer(Component* owner, const std::string& name, double delay, double period,
                  std::function<void()> fn);
    void CancelTimer(const Component* owner, const std::string& name);
    void CancelTimers(const Component* owner);
    bool HasTimer(const Component* owner, const std::string& name) const;
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutines(const Component* owner);
    size_t routineCount() const { return routines_.size(); }
    // Timers and routines whose owner is still alive (dead ones are dropped lazily).
    size_t liveTimerCount() const {
        size_t n = 0;
        for (const Timer& t : timers_) n += !t.cancelled && t.token && t.token->alive ? 1 : 0;
        return n;
    }
    size_t liveRoutineCount() const {
        size_t n = 0;
        for (const RoutineEntry& r : routines_) n += r.token && r.token->alive ? 1 : 0;
        return n;
    }

  private:
    bool quitRequested_ = false;
    struct Timer {
        const Component* owner;
        std::shared_ptr<LifeToken> token;  // kept, so reading it needs no lock
        std::string name;
        double due;
        double period;  // < 0: once
        std::function<void()> fn;
        long id;
        bool cancelled = false;
    };
    struct RoutineEntry {
        const Component* owner;
        std::shared_ptr<LifeToken> token;  // kept, so reading it needs no lock
        Routine::Handle top;
        std::shared_ptr<bool> running;
        bool busy = false;
    };
    enum class FadePhase { None, Out, In };

    void FixedStep();
    void RunTimers();
    // Resumes every routine whose wait is over; fixedPhase picks NextFixedStep waits.
    void RunRoutines(bool fixedPhase);
    void ResumeRoutine(RoutineEntry& e);
    void DoLoad(const std::string& name);
    void UpdateFade(float realDt);

    TimeState time_;
    Random random_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;  // objects kept across scene loads
    std::map<std::string, SceneBuilder> scenes_;
    std::string pendingLoad_;
    FadePhase fadePhase_ = FadePhase::None;
    float fadeAlpha_ = 0;
    float fadeTimer_ = 0;
    std::string fadeTarget_;
    std::vector<Timer> timers_;
    long nextTimerId_ = 0;
    std::vector<RoutineEntry> routines_;
    double accumulator_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace rb
