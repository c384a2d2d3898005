#pragma once
#include <functional>

namespace rb {

class Engine;
class Scene;
class ShopPlayer;

// The "SelectPlayer" scene: the fighter select with its live preview fight. prepare makes the
// objects that live across scenes exist first.
void RegisterSelectPlayerScene(Engine& engine, const std::function<void(Scene&)>& prepare);
ShopPlayer* BuildSelectPlayerScene(Scene& scene);

}  // namespace rb
