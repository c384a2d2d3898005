#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace rb {

// A row of spikes that drop one after another, left to right, then right to left, and so on.
// Each spike drops to local y downY, waits, rises to upY, waits, and counts itself back up; when
// the whole row is back the next sweep starts. The spikes hurt by their own parts.
class SpikeRowTrap : public Component {
  public:
    std::vector<Ref<GameObject>> spikes;
    int nextSpike = 0;
    int spikesBack = 0;
    int sweepStep = -1;
    float downY = 74, upY = 100;

    // "Rang": [child names], "downY", "upY"
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;

    Routine Sweep();
    Routine RaiseSpike(Ref<GameObject> target);
    void LowerSpike(GameObject* target);
    void CountSpikeBack();

  private:
    std::vector<std::string> spikeNames_;
};

}  // namespace rb
