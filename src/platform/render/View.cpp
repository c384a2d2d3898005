/*
 * Turns a scene and a camera into draw list entries for one frame. DrawScene submits the
 * background gradient, then sprites, particles, the physics shapes when asked for, and overlays
 * last. The engine's persistent scene adds its own sprites and overlays to those of the given
 * scene. Background and sprites carry a DrawOrder that places them, but the calls made for a
 * single sprite share one DrawOrder, so they count on equal entries keeping the order in which
 * they were added.
 */
#include "platform/render/View.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera2D.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DrawList.h"
#include "platform/render/Particles.h"
#include "platform/render/Sprite.h"

namespace rb::view {

namespace {
// Null when the scene has no ViewCamera; both callers then keep fixed fallback values.
ViewCamera* FindCamera(Scene& scene) {
    return scene.FindObjectOfType<ViewCamera>();
}

// Alpha is left alone, so a half-transparent limb gets an equally transparent rim.
Color Darker(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

void DrawSprite(const SpriteRenderer& s, DrawList& list) {
    const Transform& t = s.transform();
    Vec2 p = t.position();
    float rot = t.rotation();
    Vec2 sc = t.lossyScale();
    // A negative scale mirrors an object; taking the magnitude keeps the width, height and radii
    // below from going negative.
    Vec2 size{s.size.x * std::fabs(sc.x), s.size.y * std::fabs(sc.y)};
    DrawOrder at{s.sortingLayer, s.sortingOrder, Space::World};
    bool outline = s.outline.a > 0;
    float edge = 0.12f;
    switch (s.shape) {
        case SpriteRenderer::Shape::Box:
        case SpriteRenderer::Shape::Marker: {
            Vec2 h = size * 0.5f;
            Vec2 pts[4] = {p + Rotate({-h.x, -h.y}, rot), p + Rotate({h.x, -h.y}, rot),
                           p + Rotate({h.x, h.y}, rot), p + Rotate({-h.x, h.y}, rot)};
            list.FillPolygon(pts, s.color, at);
            if (outline) list.StrokePolygon(pts, edge, s.outline, at);
            break;
        }
        case SpriteRenderer::Shape::Polygon: {
            // Fewer than three points enclose no area. The corners go through the full transform,
            // so unlike the other shapes a polygon ignores size and does follow a negative scale.
            if (s.points.size() < 3) break;
            std::vector<Vec2> pts;
            pts.reserve(s.points.size());
            for (Vec2 q : s.points) pts.push_back(t.TransformPoint(q));
            list.FillPolygon(pts, s.color, at);
            if (outline) list.StrokePolygon(pts, edge, s.outline, at);
            break;
        }
        case SpriteRenderer::Shape::Circle: {
            float r = std::max(size.x, size.y) * 0.5f;
            // The outline is a larger disc under the fill, not a stroke, so it must be added
            // first. With r = 1 the discs have radii 1.06 and 0.94, leaving a rim 0.12 wide
            // centred on the nominal edge.
            if (outline) list.FillCircle(p, r + edge * 0.5f, s.outline, at);
            list.FillCircle(p, r - (outline ? edge * 0.5f : 0), s.color, at);
            break;
        }
        case SpriteRenderer::Shape::Ring: {
            float r = std::max(size.x, size.y) * 0.5f;
            // The stroke is 15% of the radius but at least 0.08, so small rings stay visible: r =
            // 1 gives 0.15, while r = 0.4 would give 0.06 and gets 0.08.
            list.StrokeCircle(p, r, std::max(0.08f, r * 0.15f), s.color, at);
            break;
        }
        case SpriteRenderer::Shape::Capsule: {
            // A limb: a thick rounded stroke along the local y axis, with a darker rim.
            float w = size.x;
            // The round ends add half the width at each end, so the centre line is shortened by
            // that much: size 1 by 3 gives half = 1, and 2 + 1 = 3 overall. When the height is no
            // more than the width, both ends meet at p.
            float half = std::max(0.0f, size.y * 0.5f - w * 0.5f);
            Vec2 a = p + Rotate({0, -half}, rot), b = p + Rotate({0, half}, rot);
            // The wider capsule goes underneath and shows as the rim. An outline adds 0.06 on each
            // side whatever the width; without one the rim is 6% of the width per side.
            list.Capsule(a, b, w + (outline ? edge : w * 0.12f), outline ? s.outline : Darker(s.color, 0.55f),
                         at);
            list.Capsule(a, b, w, s.color, at);
            break;
        }
    }
}

// The first match wins, so the order of the tests matters: a static sensor shows as a sensor, and
// the awake or asleep colours are reached only by shapes that match none of the flags.
Color PhysicsColor(const DebugShape& d) {
    if (d.isContact) return Color(1, 0.2f, 0.2f, 1);
    if (d.isJoint) return Color(0.2f, 0.9f, 0.9f, 1);
    if (d.isSensor) return Color(1, 0.8f, 0.1f, 0.6f);
    if (d.isStatic) return Color(0.4f, 0.9f, 0.4f, 1);
    if (d.isKinematic) return Color(0.5f, 0.5f, 1, 1);
    return d.awake ? Color(0.95f, 0.7f, 0.7f, 1) : Color(0.6f, 0.6f, 0.6f, 1);
}
}  // namespace

Camera2D SceneCamera(Scene& scene, int width, int height) {
    // This centre and half height of 22 stay in force when the scene has no ViewCamera.
    Camera2D cam({0, 15}, 22, width, height);
    if (ViewCamera* vc = FindCamera(scene)) {
        cam.SetCenter(vc->transform().position());
        cam.SetOrthographicSize(vc->orthographicSize);
    }
    return cam;
}

void DrawScene(Scene& scene, const Camera2D& camera, DrawList& list, bool physicsOverlay) {
    ViewCamera* vc = FindCamera(scene);
    // The fallback colours equal the defaults in ViewCamera, so a scene without a camera looks
    // like one with an untouched camera; change both together.
    Color top = vc ? vc->background : Color(0.55f, 0.72f, 0.86f, 1);
    Color bottom = vc ? vc->backgroundBottom : Color(0.86f, 0.91f, 0.95f, 1);
    // The bottom colour is passed first because it belongs to worldMin, the low y edge. Layer
    // -1000 puts the gradient behind sprites on higher layers.
    list.GradientRect(camera.worldMin(), camera.worldMax(), bottom, top, {-1000, 0, Space::World});

    for (SpriteRenderer* s : scene.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled()) DrawSprite(*s, list);
    // The given scene must not be the persistent one, or its sprites and overlays would be
    // submitted twice.
    for (Scene* other : {&Engine::current().persistentScene()})
        for (SpriteRenderer* s : other->FindObjectsOfType<SpriteRenderer>())
            if (s->enabled()) DrawSprite(*s, list);

    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>())
        if (ps->enabled()) ps->Draw(list);

    // Either the caller's flag or the camera's own setting turns this on; a scene without a
    // PhysicsWorld simply draws none.
    if (physicsOverlay || (vc && vc->showPhysics)) {
        if (PhysicsWorld* world = scene.FindSystem<PhysicsWorld>()) {
            std::vector<DebugShape> shapes;
            world->CollectDebugShapes(shapes);
            // Physics shapes are copied into neutral primitives, so a new DebugShape kind needs a
            // matching case in the switch below.
            std::vector<DebugPrimitive> prims;
            prims.reserve(shapes.size());
            for (const DebugShape& d : shapes) {
                DebugPrimitive p;
                p.points = d.points;
                p.radius = d.radius;
                p.angle = d.angle;
                p.color = PhysicsColor(d);
                switch (d.kind) {
                    case DebugShape::Kind::Polygon:
                        p.kind = DebugPrimitive::Kind::Polygon;
                        break;
                    case DebugShape::Kind::Circle:
                        p.kind = DebugPrimitive::Kind::Circle;
                        break;
                    case DebugShape::Kind::Segment:
                        p.kind = DebugPrimitive::Kind::Segment;
                        break;
                    case DebugShape::Kind::Point:
                        p.kind = DebugPrimitive::Kind::Point;
                        break;
                }
                prims.push_back(std::move(p));
            }
            AppendDebugDraw(prims, list, DebugDrawStyle::ForCamera(camera));
        }
    }
    // The persistent scene's overlays are added after the scene's own.
    for (Scene* s : {&scene, &Engine::current().persistentScene()})
        for (Overlay* o : s->FindObjectsOfType<Overlay>())
            if (o->enabled()) o->Draw(list, camera, camera.viewportWidth(), camera.viewportHeight());
}

}  // namespace rb::view
