#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rb {

// Named layers (0..31) shared by objects and the physics layer's masks.
namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int UI = 5;
constexpr int Ground = 8;
constexpr int Stickman = 9;
constexpr int Weapon = 10;
constexpr int Bullet = 11;
constexpr int SupplyBox = 12;
constexpr int Trap = 13;
constexpr int Boundary = 14;

// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
// A mask of the named layers; unknown names are logged and skipped.
uint32_t GetMask(std::initializer_list<std::string_view> names);
constexpr uint32_t Bit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}
constexpr uint32_t All = 0xFFFFFFFFu;
}  // namespace Layers

}  // namespace rb
