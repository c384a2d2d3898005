/*
 * Runs one moving part of a map piece, whose kind decides whether it sinks a spike, slides
 * sideways, makes ice blocks in a stream or in rows, or turns. Configure reads the settings, Awake
 * finds the spike, the rest position and the body, and Start launches the coroutine for the kind,
 * which then loops by itself. RestartTrap puts the slider back to rest and pauses the block
 * makers; StartNew sets them going again and does nothing before the first RestartTrap. The block
 * list, the spawning flag and startDelay are shared by the coroutines and this pair.
 */
#include "levels/MovingMapPart.h"

#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateJson.h"
#include "platform/physics/Physics.h"
#include "weapons/Bullet.h"

namespace rb {

namespace {

// The kinds by their authored names, in the order of their numbers.
constexpr std::array<const char*, 5> kKindNames = {"DOC", "NGANG", "BANGTUON", "BANGXOAY", "LAZE"};

// Ease of the spike's sinking: the same soft stop the other map motions have.
constexpr Ease::Kind kSinkEase = Ease::Kind::OutQuad;

// Numbers and names lead to the same kinds: 2 and "BANGTUON" are equal. A value such as 5 or "doc"
// logs a warning and keeps the fallback.
MovingMapPart::Kind KindFrom(const nlohmann::json& v, MovingMapPart::Kind fallback) {
    if (v.is_number_integer()) {
        const int n = v.get<int>();
        if (n >= 0 && n < static_cast<int>(kKindNames.size())) return static_cast<MovingMapPart::Kind>(n);
    } else if (v.is_string()) {
        for (size_t i = 0; i < kKindNames.size(); ++i)
            if (v.get_ref<const std::string&>() == kKindNames[i]) return static_cast<MovingMapPart::Kind>(i);
    }
    LogWarning("moving map part: unknown modemap ", v.dump(), "; using ",
               kKindNames[static_cast<int>(fallback)]);
    return fallback;
}

}  // namespace

void MovingMapPart::Configure(const nlohmann::json& j) {
    if (j.contains("modemap")) kind = KindFrom(j["modemap"], kind);
    spikeName_ = json::String(j, "ObjMove", spikeName_);
    jumpRight = json::Vector(j, "posR", jumpRight);
    jumpLeft = json::Vector(j, "posL", jumpLeft);
    startDelay = json::Float(j, "timedelay", startDelay);
    if (startDelay < 0) {
        LogWarning("moving map part: negative timedelay ", startDelay, "; starting at once");
        startDelay = 0;
    }
    sinkDepth = json::Float(j, "yStart", sinkDepth);
    jumpsSideways = json::Bool(j, "chekMove", jumpsSideways);
    if (j.contains("posStartNgag")) {
        slideRest = json::Vector(j, "posStartNgag", slideRest);
        // A flag is needed because any position, zero included, may be authored; without it Awake
        // would overwrite the value with the current position.
        slideRestAuthored_ = true;
    }
    if (j.contains("IceBullet")) {
        const std::string name = json::String(j, "IceBullet");
        // An empty name clears the template, while a missing key leaves it as it is.
        iceBlock = name.empty() ? Template{} : Template::FromContent(name);
    }
    slideDirection = json::Float(j, "chekDir", slideDirection);
    streamGap = json::Float(j, "timerandom", streamGap);
    if (streamGap < 0) {
        LogWarning("moving map part: negative timerandom ", streamGap, "; using 0.75");
        streamGap = 0.75f;
    }
    // Held to 0 or 1, because Rows flips it with 1 - rowShifted and multiplies the shift by it.
    rowShifted = json::Int(j, "leckR", rowShifted) != 0 ? 1 : 0;
    nextRowIn = json::Float(j, "timerandomLze", nextRowIn);
    rowSpacing = json::Float(j, "disBox", rowSpacing);
}

void MovingMapPart::Awake() {
    if (!spike && !spikeName_.empty()) spike = transform().Find(spikeName_);
    // Hiding the part itself would stop its own routines: a spike is always a child.
    if (!spike && kind == Kind::SinkingSpike)
        LogWarning("moving map part '", gameObject()->name, "': no ObjMove '", spikeName_, "'; it stays put");
    if (!slideRestAuthored_) slideRest = transform().localPosition;
    body_ = GetComponent<Rigidbody>();
}

void MovingMapPart::Start() {
    if ((kind == Kind::IceStream || kind == Kind::IceRows) && iceBlock.empty())
        LogWarning("moving map part '", gameObject()->name, "': no IceBullet template; it spawns nothing");
    // Only the slide and the block makers keep their coroutine handles, since those are the ones
    // stopped later.
    switch (kind) {
        case Kind::SinkingSpike:
            StartCoroutine(SinkCycle(startDelay));
            break;
        case Kind::SlidingPart:
            slide_ = StartCoroutine(SlideCycle(startDelay));
            break;
        case Kind::IceStream:
            spawning = true;
            spawner_ = StartCoroutine(Stream());
            break;
        case Kind::TurningPlatform:
            StartCoroutine(Turn());
            break;
        case Kind::IceRows:
            spawning = true;
            spawner_ = StartCoroutine(Rows());
            break;
    }
}

void MovingMapPart::RestartTrap() {
    restarted = true;
    switch (kind) {
        case Kind::SlidingPart:
            // Stopped before the position is reset, or its next step would pull the part away from
            // rest again.
            StopCoroutine(slide_);
            CancelInvoke("Slide");
            transform().localPosition = slideRest;
            // A kinematic body is moved by velocity, and what is left of it would carry the part
            // off its rest position.
            if (Rigidbody* b = body_.get(); b && b->isKinematic()) b->SetVelocity({});
            break;
        case Kind::IceStream:
        case Kind::IceRows:
            // The loops see this only at their next check, so a stream may first wait out its
            // current gap.
            spawning = false;
            // Blocks that are gone must be dropped first, because the loop below calls each entry
            // unchecked.
            KeepLiveBlocks();
            for (auto& b : blocks) b->PauseMove();
            break;
        case Kind::SinkingSpike:
        case Kind::TurningPlatform:
            break;
    }
}

void MovingMapPart::StartNew() {
    if (!restarted) return;
    switch (kind) {
        // A cycle already running goes on: each restart adds one more.
        case Kind::SinkingSpike:
            StartCoroutine(SinkCycle(startDelay));
            break;
        case Kind::TurningPlatform:
            StartCoroutine(Turn());
            break;
        case Kind::SlidingPart:
            // Replaces the authored delay from here on, for later restarts as well.
            startDelay = 3;
            StopCoroutine(slide_);
            slide_ = StartCoroutine(SlideCycle(startDelay));
            break;
        case Kind::IceStream:
        case Kind::IceRows:
            Invoke("ResumeBlocks", kResumeDelay, [this] { ResumeBlocks(); });
            break;
    }
}

void MovingMapPart::ResumeBlocks() {
    // Must be set before the new routine starts, since its loop runs only while this is true.
    spawning = true;
    // Both block routines begin by waiting startDelay, and kResumeDelay has already passed.
    startDelay = 0;
    KeepLiveBlocks();
    for (auto& b : blocks) b->StartMoving();
    // The stopped routine may still be waiting out its gap: one stream at a time.
    StopCoroutine(spawner_);
    spawner_ = StartCoroutine(kind == Kind::IceRows ? Rows() : Stream());
}

void MovingMapPart::KeepLiveBlocks() {
    std::erase_if(blocks, [](const Ref<IceBlock>& b) { return !b || b->gameObject()->destroyed(); });
}

// One round sinks the spike by sinkDepth, hides it for some whole seconds, then shows it and lets
// it bounce up to local y 0. From y 0 with a depth of 6 it sinks to -6. The spike can vanish
// during any wait, so it is checked again before each use.
Routine MovingMapPart::SinkCycle(float delay) {
    co_await WaitForSeconds{delay};
    Random& random = Engine::current().random();
    while (spike) {
        const Vec2 p = spike->transform().localPosition;
        // Awaited, not run beside: a sideways jump must come after the sinking's last step.
        co_await MoveLocal(spike, {p.x, p.y - sinkDepth}, kSinkSeconds, kSinkEase);
        if (!spike) co_return;
        // Done at the bottom, before hiding, so the spike comes up again at its new x.
        JumpSideways();
        spike->SetActive(false);
        co_await WaitForSeconds{static_cast<float>(random.Range(1, 5))};
        if (!spike) co_return;
        spike->SetActive(true);
        // Started beside the wait, not awaited, so the 3 to 5 s until the next sinking include the
        // bounce.
        StartCoroutine(
            MoveLocal(spike, {spike->transform().localPosition.x, 0}, kPopSeconds, Ease::Kind::OutBounce));
        co_await WaitForSeconds{random.Range(3.0f, 5.0f)};
    }
}

void MovingMapPart::JumpSideways() {
    if (!jumpsSideways || !spike) return;
    // The two points are local to the part and only their world x counts. For an unturned,
    // unscaled part at x 100, local 5 and -5 give a range of 95 to 105. The spike's height is
    // kept.
    const float rightX = transform().TransformPoint(jumpRight).x;
    const float leftX = transform().TransformPoint(jumpLeft).x;
    Transform& t = spike->transform();
    t.SetPosition({Engine::current().random().Range(rightX, leftX), t.position().y});
}

Routine MovingMapPart::SlideCycle(float delay) {
    co_await WaitForSeconds{delay};
    Random& random = Engine::current().random();
    for (;;) {
        // One distance serves both legs, so the part returns to where it began: from 10 with
        // direction 1 and distance 30 it goes to 40 and back to 10. Only the times differ.
        slideDistance = static_cast<float>(random.Range(20, 48));
        const float out = transform().localPosition.x + slideDirection * slideDistance;
        co_await SlideLocalX(out, random.Range(3.0f, 5.0f));
        const float back = transform().localPosition.x - slideDirection * slideDistance;
        co_await SlideLocalX(back, random.Range(1.0f, 4.0f));
    }
}

// Linear, step by physics step; a kinematic body is driven with a velocity so that what stands on
// it rides along instead of being left behind by a teleport.
Routine MovingMapPart::SlideLocalX(float toX, float seconds) {
    const Vec2 from = transform().localPosition;
    const Vec2 to{toX, from.y};
    for (float t = 0; t < seconds;) {
        co_await NextFixedStep{};
        t += Time::fixedDeltaTime();
        // The last step can pass the end, as with 3.01 s in steps of 0.02, which stops at 3.02.
        // The cap at 1 makes the part land exactly on its target.
        const Vec2 local = Vec2::Lerp(from, to, std::fmin(t / seconds, 1.0f));
        Rigidbody* b = body_.get();
        if (b && b->isKinematic()) {
            GameObject* parent = transform().parent();
            // MovePosition is given a world position, so the local point goes through the parent;
            // without a parent the two are the same.
            b->MovePosition(parent ? parent->transform().TransformPoint(local) : local);
        } else {
            transform().localPosition = local;
        }
    }
}

IceBlock* MovingMapPart::SpawnBlock(Vec2 at) {
    if (iceBlock.empty()) return nullptr;
    GameObject* o = Instantiate(iceBlock, at, transform().rotation(), gameObject());
    if (!o) return nullptr;
    auto* block = o->GetComponent<IceBlock>();
    if (!block) {
        LogWarning("moving map part: IceBullet '", iceBlock.id(), "' has no BulletIce");
        return nullptr;
    }
    // Listed so that a restart can pause the block and set it moving again.
    blocks.emplace_back(block);
    return block;
}

Routine MovingMapPart::Stream() {
    co_await WaitForSeconds{startDelay};
    Random& random = Engine::current().random();
    while (spawning) {
        const Vec2 p = transform().position();
        SpawnBlock({p.x, p.y + random.Range(-1.5f, 12.0f)});
        // With a streamGap of 0.75 the next block comes after 0.75 to 1.75 s.
        co_await WaitForSeconds{random.Range(streamGap, streamGap + 1)};
    }
}

Routine MovingMapPart::Rows() {
    co_await WaitForSeconds{startDelay};
    Random& random = Engine::current().random();
    while (spawning) {
        // The countdown is a member, so a routine started after a pause carries on from the time
        // left.
        nextRowIn -= Time::deltaTime();
        if (nextRowIn <= 0) {
            // Flipped before the row is made, so an authored 0 gives a shifted first row.
            rowShifted = 1 - rowShifted;
            rowBlock = 0;
            // The authored time counts for the first row only; later ones follow at kRowGap.
            nextRowIn = kRowGap;
            const Vec2 p = transform().position();
            for (int k = 0; k < 4; ++k, ++rowBlock) {
                // With a spacing of 10 the blocks stand at 0, 10, 20 and 30 from the part, plus
                // kRowShift in a shifted row.
                const float x =
                    p.x + static_cast<float>(rowShifted) * kRowShift + rowSpacing * static_cast<float>(k);
                if (IceBlock* b = SpawnBlock({x, p.y})) {
                    Vec2& s = b->transform().localScale;
                    s = {s.x * random.Range(0.8f, 1.2f), s.y};
                    // The width has changed since the block was made, so its colliders are rebuilt
                    // to fit.
                    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(true)) c->Rebuild();
                }
            }
        }
        co_await NextFrame{};
    }
}

Routine MovingMapPart::Turn() {
    co_await WaitForSeconds{startDelay};
    for (;;) {
        // Scaled by the frame time, so the turning speed does not depend on the frame rate; the
        // rate is in degrees and the rotation in radians.
        transform().localRotation += Time::deltaTime() * kTurnDegreesPerSecond * kDeg2Rad;
        co_await NextFrame{};
    }
}

}  // namespace rb
