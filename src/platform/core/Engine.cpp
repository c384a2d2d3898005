/*
 * Advances the game through one entry point, Frame, and handles the persistent scene before the
 * current one in each phase. Requests made while game code runs are only recorded: cancelled
 * timers and stopped routines are flagged and a scene name is stored, and they are acted on once
 * the pass that could be disturbed is over. Life tokens tie timers and routines to their owners,
 * so those of a dead component are skipped and dropped. The Time functions read the current
 * engine's TimeState, so an Engine must exist before they are called.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace rb {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : scene_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Engines nest like a stack: the constructor remembers the one that was current and the
    // destructor puts it back, so they must be destroyed in reverse order of construction.
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Objects go first, while both scenes still exist: their destruction hooks may look around.
    scene_->DestroyAll();
    persistent_->DestroyAll();
    scene_.reset();
    persistent_.reset();
    // StartRoutine released each coroutine from its Routine, so the entry owns the frame and must
    // destroy it by hand; clearing the vector would only drop the handles.
    for (auto& r : routines_)
        if (r.top) r.top.destroy();
    routines_.clear();
    timers_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no Engine exists");
    return *g_current;
}
bool Engine::exists() {
    return g_current != nullptr;
}

namespace detail {
double ScaledNow() {
    return Engine::current().timeState().time;
}
double RealNow() {
    return Engine::current().timeState().unscaledTime;
}
}  // namespace detail

namespace Time {
double time() {
    return Engine::current().timeState().time;
}
double unscaledTime() {
    return Engine::current().timeState().unscaledTime;
}
double fixedTime() {
    return Engine::current().timeState().fixedTime;
}
float deltaTime() {
    return Engine::current().timeState().deltaTime;
}
float unscaledDeltaTime() {
    return Engine::current().timeState().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return Engine::current().timeState().fixedDeltaTime;
}
float timeScale() {
    return Engine::current().timeState().timeScale;
}
void SetTimeScale(float s) {
    Engine::current().timeState().timeScale = std::max(0.0f, s);
}
long frameCount() {
    return Engine::current().timeState().frameCount;
}
long fixedStepCount() {
    return Engine::current().timeState().fixedStepCount;
}
}  // namespace Time

void Engine::Frame(float realDt) {
    TimeState& t = time_;
    realDt = std::max(0.0f, realDt);
    t.unscaledDeltaTime = realDt;
    t.unscaledTime += realDt;
    // The cap applies before the scale: with realDt 0.25, a cap of 0.1 and a scale of 0.5,
    // scaledDt is 0.05. At a step of 0.02 that gives two physics steps and leaves 0.01 in the
    // accumulator for the next frame.
    float scaledDt = std::min(realDt, t.maximumDeltaTime) * t.timeScale;

    persistent_->RunStarts();
    scene_->RunStarts();

    // Physics steps on scaled time; the catch-up of one frame is capped by maximumDeltaTime.
    accumulator_ += scaledDt;
    const double eps = 1e-9;
    // eps lets a remainder that rounding left just short of a full step still count as one. The
    // subtraction can then end slightly below zero, hence the clamp after the loop.
    while (accumulator_ + eps >= t.fixedDeltaTime) {
        accumulator_ -= t.fixedDeltaTime;
        FixedStep();
    }
    if (accumulator_ < 0) accumulator_ = 0;

    t.deltaTime = scaledDt;
    t.time += scaledDt;
    persistent_->RunStarts();
    scene_->RunStarts();
    persistent_->RunUpdate();
    scene_->RunUpdate();
    RunTimers();
    RunRoutines(false);
    persistent_->RunLateUpdate();
    scene_->RunLateUpdate();
    UpdateFade(realDt);

    persistent_->ProcessDestroyed();
    scene_->ProcessDestroyed();
    std::erase_if(timers_, [](const Timer& tm) { return tm.cancelled || !tm.token->alive; });
    if (!pendingLoad_.empty()) {
        // Taken out before loading, because DoLoad holds a reference to the name and the scene
        // builder may request another load. Such a request stays pending until the end of the next
        // frame.
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        DoLoad(name);
    }
    ++t.frameCount;
    Input::EndFrame();
}

void Engine::FixedStep() {
    TimeState& t = time_;
    t.inFixedStep = true;
    float saved = t.deltaTime;
    t.deltaTime = t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    ++t.fixedStepCount;
    persistent_->RunFixedUpdate(t.fixedDeltaTime);
    scene_->RunFixedUpdate(t.fixedDeltaTime);
    RunRoutines(true);
    t.deltaTime = saved;
    t.inFixedStep = false;
}

void Engine::RunFor(double seconds, float dt) {
    double end = time_.time + seconds;
    long guard = static_cast<long>(seconds / dt) * 4 + 1000;
    while (time_.time + 1e-9 < end && guard-- > 0) Frame(dt);
}

// ---- timers ----

void Engine::AddTimer(Component* owner, const std::string& name, double delay, double period,
                      std::function<void()> fn) {
    // Owner and name form the key, so adding a timer again replaces the earlier one. At time 2 a
    // delay of 0.5 makes it due at 2.5, and a negative delay counts as 0.
    CancelTimer(owner, name);
    timers_.push_back({owner, owner->lifeToken(), name, time_.time + std::max(0.0, delay), period,
                       std::move(fn), ++nextTimerId_});
}

void Engine::CancelTimer(const Component* owner, const std::string& name) {
    for (auto& t : timers_)
        if (t.owner == owner && t.name == name) t.cancelled = true;
}

void Engine::CancelTimers(const Component* owner) {
    for (auto& t : timers_)
        if (t.owner == owner) t.cancelled = true;
}

bool Engine::HasTimer(const Component* owner, const std::string& name) const {
    for (auto& t : timers_)
        if (t.owner == owner && t.name == name && !t.cancelled) return true;
    return false;
}

void Engine::RunTimers() {
    // Fire in order of due time; a timer added by a callback waits for the next frame.
    const double now = time_.time + 1e-9;
    for (int guard = 0; guard < 10000; ++guard) {
        long bestIdx = -1;
        for (size_t i = 0; i < timers_.size(); ++i) {
            const Timer& t = timers_[i];
            if (t.cancelled || t.due > now) continue;
            if (bestIdx < 0 || t.due < timers_[bestIdx].due ||
                (t.due == timers_[bestIdx].due && t.id < timers_[bestIdx].id))
                bestIdx = static_cast<long>(i);
        }
        if (bestIdx < 0) return;
        Timer& t = timers_[bestIdx];
        if (!t.token->alive) {
            t.cancelled = true;
            continue;
        }
        long id = t.id;
        // Copied because the callback may add a timer and reallocate timers_, which would leave t
        // dangling. For the same reason t is updated before the call and not touched after it.
        auto fn = t.fn;
        // A one-shot is flagged before it fires, so its callback already sees HasTimer as false. A
        // repeating timer steps from its due time, not from now: due at 1.0 with period 0.1, it
        // fires three times at time 1.25 and is next due at 1.3.
        if (t.period < 0)
            t.cancelled = true;
        else
            t.due += t.period;
        fn();
        (void)id;
    }
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto running = std::make_shared<bool>(true);
    routines_.push_back({owner, owner->lifeToken(), routine.release(), running});
    // Runs at once up to its first wait.
    size_t idx = routines_.size() - 1;
    ResumeRoutine(routines_[idx]);
    return RoutineHandle(running);
}

// Only clears the shared flag; the coroutine frame is destroyed later, by the sweep in
// RunRoutines. A routine can therefore stop itself while running, and goes on until it next
// suspends.
void Engine::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) *r.running = false;
}

// Follows the child links and resumes the innermost routine, not e.top. The old wait is cleared
// first, so that only a wait set during this resume decides when it continues.
void Engine::ResumeRoutine(RoutineEntry& e) {
    Routine::Handle cur = e.top;
    while (cur.promise().child) cur = cur.promise().child;
    cur.promise().wait = WaitKind::None;
    cur.promise().predicate = nullptr;
    Routine::Handle top = e.top;
    std::shared_ptr<bool> running = e.running;
    e.busy = true;
    cur.resume();  // may add routines and so move e
    (void)top;
    (void)running;
}

void Engine::RunRoutines(bool fixedPhase) {
    const double now = time_.time + 1e-9;
    const double realNow = time_.unscaledTime + 1e-9;
    size_t count = routines_.size();  // routines started now wait for the next pass
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (!*e.running || !e.token->alive || e.top.done()) continue;
        Routine::Handle cur = e.top;
        while (cur.promise().child) cur = cur.promise().child;
        auto& p = cur.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None:
                ready = !fixedPhase;
                break;
            case WaitKind::NextFrame:
                ready = !fixedPhase;
                break;
            case WaitKind::NextFixedStep:
                ready = fixedPhase;
                break;
            case WaitKind::ScaledSeconds:
                ready = !fixedPhase && p.until <= now;
                break;
            case WaitKind::RealSeconds:
                ready = !fixedPhase && p.until <= realNow;
                break;
            case WaitKind::Until:
                ready = !fixedPhase && (!p.predicate || p.predicate());
                break;
        }
        // Indexed again instead of using e, since the predicate may have started a routine and
        // reallocated the vector.
        if (ready) ResumeRoutine(routines_[i]);
    }
    // Free the routines that ended or were stopped.
    for (auto& e : routines_) {
        bool dead = !*e.running || !e.token->alive || e.top.done();
        if (dead) {
            *e.running = false;
            e.top.destroy();
            e.top = nullptr;
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.top; });
}

// ---- scenes ----

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}
bool Engine::HasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        LogError("LoadScene: no scene named '", name, "'");
        return;
    }
    // Only stored, so the calling object is not destroyed under its own code. A later request in
    // the same frame replaces this one.
    pendingLoad_ = name;
}

bool Engine::LoadSceneWithFade(const std::string& name) {
    if (fading()) {
        LogInfo("LoadScene '", name, "' ignored: a fade is running");
        return false;
    }
    if (!HasScene(name)) {
        LogError("LoadScene: no scene named '", name, "'");
        return false;
    }
    fadeTarget_ = name;
    fadePhase_ = FadePhase::Out;
    fadeTimer_ = 0;
    return true;
}

// Alpha follows real time: 0.25 s into the fade out it is 0.5, and 0.1 s into the fade in it is
// 0.8. Frame calls this before its load check, so the scene changes in the same frame that alpha
// reaches 1.
void Engine::UpdateFade(float realDt) {
    if (fadePhase_ == FadePhase::None) return;
    fadeTimer_ += realDt;
    float k = std::min(1.0f, fadeTimer_ / kFadeSeconds);
    if (fadePhase_ == FadePhase::Out) {
        fadeAlpha_ = k;
        if (k >= 1.0f) {
            pendingLoad_ = fadeTarget_;
            fadePhase_ = FadePhase::In;
            fadeTimer_ = 0;
        }
    } else {
        fadeAlpha_ = 1.0f - k;
        if (k >= 1.0f) {
            fadePhase_ = FadePhase::None;
            fadeAlpha_ = 0;
        }
    }
}

void Engine::DoLoad(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    LogInfo("Loading scene '", name, "'");
    scene_->DestroyAll();  // every object of the old scene, while the scene still exists
    scene_.reset();
    std::erase_if(timers_, [](const Timer& tm) { return !tm.token->alive; });
    scene_ = std::make_unique<Scene>(name);
    scene_->BeginBuild();
    it->second(*scene_);
    scene_->EndBuild();
    trace::Emit("scene", {{"name", name}});
    if (onSceneLoaded) onSceneLoaded(*scene_);
}

void Engine::MakePersistent(GameObject* obj) {
    if (!obj || obj->scene() == persistent_.get()) return;
    // The transfer is requested for the topmost ancestor, even when obj is deep in a hierarchy.
    GameObject* root = obj;
    while (root->transform().parent()) root = root->transform().parent();
    root->scene()->TransferTo(root, *persistent_);
}

}  // namespace rb
