#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class DrawList;
class Camera2D;
class Scene;

// The scene's camera: its object's position is the centre of the view; orthographicSize is half
// the visible height in world units.
class ViewCamera : public Component {
  public:
    float orthographicSize = 22;
    Color background = Color(0.55f, 0.72f, 0.86f, 1);
    Color backgroundBottom = Color(0.86f, 0.91f, 0.95f, 1);
    bool showPhysics = false;  // draw the physics world over the art
};

// Something that draws itself into the frame beyond sprites: interface, labels, effects.
class Overlay : public Component {
  public:
    virtual void Draw(DrawList& list, const Camera2D& camera, int screenW, int screenH) = 0;
};

namespace view {
// Fills list with the scene as the player sees it through camera: background, sprites in their
// sorting order, the physics world when asked, then every overlay.
void DrawScene(Scene& scene, const Camera2D& camera, DrawList& list, bool physicsOverlay = false);
// The camera of the scene (its first ViewCamera), sized for a viewport.
Camera2D SceneCamera(Scene& scene, int width, int height);
}  // namespace view

}  // namespace rb
