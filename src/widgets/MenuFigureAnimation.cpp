/*
 * Alternates a menu figure between idle and action. Update ends an idle whose time is up and
 * starts the action; the listener that Start registers brings the idle back with a new random
 * length. Both read playingAction to tell which half is running.
 */
#include "widgets/MenuFigureAnimation.h"

#include "platform/anim/UiSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rb {

namespace {
// Real time: the figures keep moving in a shop opened over a paused match.
float Now() {
    return static_cast<float>(Time::unscaledTime());
}
}  // namespace

void MenuFigureAnimation::Start() {
    UiSkeleton* fig = GetComponent<UiSkeleton>();
    if (!fig) {
        LogWarning("menu figure '", gameObject()->name, "' has no figure to animate");
        return;
    }
    figure_ = fig;
    Ref<MenuFigureAnimation> self = this;
    // The callback goes through a Ref, so it does nothing once the component is gone.
    listener_ = fig->state().onComplete.Add([self](const anim::Completion& c) {
        if (MenuFigureAnimation* s = self.get()) s->OnPassCompleted(c);
    });
    idleDuration = Engine::current().random().Range(kFirstIdleMin, kFirstIdleMax);
    if (fig->data() && !fig->data()->animations.empty()) fig->state().SetAnimation(0, 0, true, 0);
    idleStart = Now();
}

void MenuFigureAnimation::Update() {
    UiSkeleton* fig = figure_.get();
    if (!fig || playingAction || Now() - idleStart <= idleDuration) return;
    const auto& data = fig->data();
    // This path leaves idleStart alone, so it is taken again every frame; warned_ keeps the log to
    // one line.
    if (!data || data->animations.size() < 2) {
        if (!warned_) LogWarning("menu figure '", gameObject()->name, "' has no action clip; it only idles");
        warned_ = true;
        return;
    }
    playingAction = true;
    fig->state().SetAnimation(0, 1, true, kMix);
}

void MenuFigureAnimation::OnPassCompleted(const anim::Completion& c) {
    UiSkeleton* fig = figure_.get();
    // The looping idle completes passes too; playingAction filters those out.
    if (!fig || !playingAction || c.track != 0) return;
    playingAction = false;
    idleDuration = static_cast<float>(Engine::current().random().Range(kIdleMinSeconds, kIdleMaxSeconds + 1));
    fig->state().SetAnimation(0, 0, true, kMix);
    idleStart = Now();
}

void MenuFigureAnimation::OnDestroy() {
    if (UiSkeleton* fig = figure_.get()) fig->state().onComplete.Remove(listener_);
}

}  // namespace rb
