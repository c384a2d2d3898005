/*
 * Translates between layer names and numbers through one fixed table, and builds bit masks from
 * names. GetMask relies on NameToLayer for each name, so both accept the same spellings, and
 * matching is exact and case-sensitive.
 */
#include "platform/core/Layers.h"

#include <array>

#include "platform/core/Log.h"

namespace rb::Layers {
namespace {
// The index is the layer number, so entries must stay in step with the constants in Layers.h:
// Ground at 8, Boundary at 14. Inserting a name in the middle would shift every layer after it.
const std::array<const char*, 32> kNames = {"Default",
                                            "TransparentFX",
                                            "Ignore Raycast",
                                            "",
                                            "Water",
                                            "UI",
                                            "",
                                            "",
                                            "Ground",
                                            "Stickman",
                                            "Weapon",
                                            "Bullet",
                                            "SupplyBox",
                                            "Trap",
                                            "Boundary",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            ""};
}

int NameToLayer(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (*kNames[i] && name == kNames[i]) return static_cast<int>(i);
    return -1;
}

std::string LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? kNames[layer] : "";
}

// Each known name sets the bit of its number: Stickman (9) and Bullet (11) give 512 + 2048 = 2560.
// If no name is known the mask is 0.
uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0)
            LogWarning("unknown layer '", std::string(n), "'");
        else
            m |= Bit(l);
    }
    return m;
}

}  // namespace rb::Layers
