/*
 * Moves a row of spikes in sweeps that alternate direction. Sweep starts one spike per second, and
 * each spike runs its own lower and raise routines alongside it. The last spike to report to
 * CountSpikeBack starts the next sweep, so the routines keep each other going through the shared
 * counters.
 */
#include "levels/TrapSpikeRow.h"

#include "levels/Traps.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

namespace rb {

void SpikeRowTrap::Configure(const nlohmann::json& j) {
    if (j.contains("Rang") && j["Rang"].is_array()) {
        spikeNames_.clear();
        for (auto& n : j["Rang"])
            if (n.is_string()) spikeNames_.push_back(n.get<std::string>());
    }
    downY = json::Float(j, "downY", downY);
    upY = json::Float(j, "upY", upY);
}

void SpikeRowTrap::Awake() {
    if (!spikes.empty()) return;
    for (auto& n : spikeNames_) {
        GameObject* o = transform().Find(n);
        if (!o) LogWarning("spike row '", gameObject()->name, "': no spike '", n, "'");
        spikes.push_back(o);
    }
}

void SpikeRowTrap::Start() {
    StartCoroutine(Sweep());
}

void SpikeRowTrap::OnDisable() {
    StopAllCoroutines();
}

Routine SpikeRowTrap::Sweep() {
    // Flipped before use, so the initial -1 makes the first sweep run upward from index 0.
    sweepStep = -sweepStep;
    const size_t n = spikes.size();
    for (size_t i = 0; i < n; ++i) {
        if (nextSpike >= 0 && static_cast<size_t>(nextSpike) < n) LowerSpike(spikes[nextSpike].get());
        nextSpike += sweepStep;
        co_await WaitForSeconds{1};
    }
}

void SpikeRowTrap::LowerSpike(GameObject* target) {
    if (!target) return;
    Vec2 p = target->transform().localPosition;
    StartCoroutine(MoveLocal(target, {p.x, downY}, 0.8f, Ease::Kind::Linear));
    StartCoroutine(RaiseSpike(target));
}

Routine SpikeRowTrap::RaiseSpike(Ref<GameObject> target) {
    // Counted from the start of the drop: down by 0.8 s, rising from 3 s to 3.4 s, counted back at
    // 6 s. A spike destroyed meanwhile is still counted.
    co_await WaitForSeconds{3};
    if (target) {
        Vec2 p = target->transform().localPosition;
        StartCoroutine(MoveLocal(target, {p.x, upY}, 0.4f, Ease::Kind::Linear));
    }
    co_await WaitForSeconds{3};
    CountSpikeBack();
}

void SpikeRowTrap::CountSpikeBack() {
    ++spikesBack;
    // The sweep turns when every spike of the row is back up, however many there are.
    const int n = static_cast<int>(spikes.size());
    if (spikesBack < n) return;
    spikesBack = 0;
    // A sweep ends one step outside the row. With three spikes nextSpike is 3 after the first
    // sweep and becomes 2, so the next runs 2, 1, 0.
    if (nextSpike >= n) nextSpike = n - 1;
    if (nextSpike < 0) nextSpike = 0;
    StartCoroutine(Sweep());
}

}  // namespace rb
