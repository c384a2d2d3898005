#pragma once
#include <map>
#include <set>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/View.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"

namespace rb {

namespace ui {
// Whether the interface took a pointer event. The app hands Ignored touches to the joysticks or
// the game.
enum class PointerResult { Ignored, Consumed };

inline constexpr int kMousePointer = -1;

// Pointer events in screen pixels (the renderer's output pixels, y down), for every canvas of the
// current scene and of the objects kept across loads, topmost canvas first.
PointerResult PointerDown(int pointerId, float x, float y);
PointerResult PointerMove(int pointerId, float x, float y);
PointerResult PointerUp(int pointerId, float x, float y);
// The touch was cancelled by the system: captures end without a click.
void PointerCancel(int pointerId);
// Every pointer at once (the window lost focus, the app went to the background).
void CancelAllPointers();
}  // namespace ui

// The root of a screen-space interface. The canvas area is referenceResolution scaled to the screen
// by matching its height (by default), so on wider screens it is wider: anchors keep elements at
// the screen's edges from 4:3 to 21:9. Canvas units: x right, y up, (0, 0) at the screen's centre.
// Drawn as an overlay after the world, in its tree order.
class UiCanvas : public Overlay {
  public:
    Vec2 referenceResolution{1920, 1080};
    // 1: match the height, 0: match the width, in between: blend (as a geometric mean).
    float matchWidthOrHeight = 1;
    // The whole reference resolution fits on the screen: the height is matched on screens wider
    // than it and the width on narrower ones (4:3), where the canvas grows taller instead. A
    // screen laid out for 16:9 then holds on every shape. Overrides matchWidthOrHeight.
    bool expand = false;
    // Canvases with a higher order draw over and take pointers before those with a lower one.
    int sortingOrder = 0;
    // How far (canvas units) a pointer moves on a button before a scroll view takes it over.
    float dragThreshold = 18;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Draw(DrawList& list, const Camera2D& camera, int screenW, int screenH) override;

    // The screen size layout and pointer events use until the next draw; Screen::width/height at first.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    float scale() const;  // screen pixels per canvas unit
    Vec2 size() const;    // the canvas area in canvas units
    void UpdateLayout();
    // Draws the laid-out tree into list (what Draw does after updating the layout).
    void DrawTree(DrawList& list);

    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    // A world point (through the scene's camera at this canvas's screen size) in canvas units.
    Vec2 WorldToCanvas(Vec2 world) const;

    ui::PointerResult PointerDown(int pointerId, Vec2 screen);
    ui::PointerResult PointerMove(int pointerId, Vec2 screen);
    ui::PointerResult PointerUp(int pointerId, Vec2 screen);
    void PointerCancel(int pointerId);
    void CancelAllPointers();
    bool HasCapture(int pointerId) const {
        return captures_.count(pointerId) > 0 || blocked_.count(pointerId) > 0;
    }
    // The handler a press at this point would reach, or nullptr; blocked tells whether something
    // catches the point at all.
    UiPointerHandler* HandlerAt(Vec2 screen, bool* blocked = nullptr);
    // The topmost element that catches a press at this point (what HandlerAt starts from), or nullptr.
    GameObject* CatcherAt(Vec2 screen);

    // Every enabled canvas in the current scene and the kept objects, topmost first.
    static std::vector<UiCanvas*> All();
    static constexpr int kBaseLayer = 100000;

  private:
    struct Capture {
        Ref<Component> owner;
        UiPointerHandler* handler = nullptr;
        Vec2 pressScreen;
        bool mayTransfer = true;
        bool inert = false;
    };
    UiPointerHandler* Live(const Capture& c) const;
    void LayoutNode(GameObject* o, const ui::Rect& parentRect, const ui::Affine& parentM);
    void LayoutChildren(GameObject* o, UiRect& r);
    void DrawNode(GameObject* o, ui::Paint p, const ui::Rect* clip, DrawList& list);
    void HitNode(GameObject* o, Vec2 screen, float alpha, GameObject*& top);
    ui::PointerEvent MakeEvent(UiPointerHandler* h, int id, Vec2 screen, Vec2 press);
    void SetHover(int pointerId, UiPointerHandler* h);

    int screenW_ = 0, screenH_ = 0;
    std::map<int, Capture> captures_;
    std::map<int, Capture> hover_;
    std::set<int> blocked_;  // went down on something that catches pointers but does nothing with them
};

}  // namespace rb
