#include "levels/TrapSpikeRow.h"

#include "levels/Traps.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

namespace rb {

void gai8::Configure(const nlohmann::json& j) {
    if (j.contains("Rang") && j["Rang"].is_array()) {
        names_.clear();
        for (auto& n : j["Rang"])
            if (n.is_string()) names_.push_back(n.get<std::string>());
    }
    downY = json::Float(j, "downY", downY);
    upY = json::Float(j, "upY", upY);
}

void gai8::Awake() {
    if (!Rang.empty()) return;
    for (auto& n : names_) {
        GameObject* o = transform().Find(n);
        if (!o) LogWarning("spike row '", gameObject()->name, "': no spike '", n, "'");
        Rang.push_back(o);
    }
}

void gai8::Start() {
    StartCoroutine(StartUp());
}

void gai8::OnDisable() {
    StopAllCoroutines();
}

Routine gai8::StartUp() {
    direcRang = -direcRang;
    const size_t n = Rang.size();
    for (size_t i = 0; i < n; ++i) {
        if (idRang >= 0 && static_cast<size_t>(idRang) < n) Xuong(Rang[idRang].get());
        idRang += direcRang;
        co_await WaitForSeconds{1};
    }
}

void gai8::Xuong(GameObject* target) {
    if (!target) return;
    Vec2 p = target->transform().localPosition;
    StartCoroutine(MoveLocal(target, {p.x, downY}, 0.8f, Ease::Kind::Linear));
    StartCoroutine(Len(target));
}

Routine gai8::Len(Ref<GameObject> target) {
    co_await WaitForSeconds{3};
    if (target) {
        Vec2 p = target->transform().localPosition;
        StartCoroutine(MoveLocal(target, {p.x, upY}, 0.4f, Ease::Kind::Linear));
    }
    co_await WaitForSeconds{3};
    DemLai();
}

void gai8::DemLai() {
    ++CountRang;
    // The sweep turns when every spike of the row is back up, however many there are.
    const int n = static_cast<int>(Rang.size());
    if (CountRang < n) return;
    CountRang = 0;
    if (idRang >= n) idRang = n - 1;
    if (idRang < 0) idRang = 0;
    StartCoroutine(StartUp());
}

}  // namespace rb
