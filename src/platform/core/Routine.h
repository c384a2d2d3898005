#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace rb {

class Component;

// What a suspended routine waits for.
enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, NextFixedStep, Until };

// A timed routine: a C++20 coroutine that the engine resumes when what it waits for has come.
// Write it as a member returning Routine and start it with Component::StartCoroutine.
// Inside, co_await WaitForSeconds{s}, WaitForSecondsRealtime{s}, NextFrame{}, NextFixedStep{},
// WaitUntil{pred}, or another Routine (which runs to its end first).
class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> parent;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = nullptr;
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, nullptr); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it at once, and the awaiting routine continues when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        h_.promise().parent = awaiting;
        awaiting.promise().child = h_;
        awaiting.promise().wait = WaitKind::None;
        return h_;
    }
    void await_resume() noexcept {}

  private:
    Handle h_;
};

namespace detail {
double ScaledNow();
double RealNow();
}  // namespace detail

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::ScaledSeconds;
        h.promise().until = detail::ScaledNow() + seconds;
    }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().until = detail::RealNow() + seconds;
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFixedStep; }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

// Returned by StartCoroutine; stops the routine. Reads as not running once it ended or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
    bool running() const { return running_ && *running_; }
    explicit operator bool() const { return running(); }
    void Stop() {
        if (running_) *running_ = false;
    }
    void reset() { running_.reset(); }

  private:
    std::shared_ptr<bool> running_;
};

}  // namespace rb
