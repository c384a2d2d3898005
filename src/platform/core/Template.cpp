/*
 * Turns a JSON description or a builder function into live objects in a scene. FromFile and
 * FromContent parse a document into a Template; Instantiate then calls Build between the scene's
 * BeginBuild and EndBuild and places the root. For JSON, BuildNode creates the object, fills it,
 * makes its components through the registry and recurses into the children. A component type has
 * to be registered before a document naming it is built.
 */
#include "platform/core/Template.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace rb {

namespace {
// A scale beyond this is a typing slip, not a design.
constexpr float kMaxScale = 100;
}  // namespace

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry r;
    return r;
}

// Uses find because operator[] would add an empty factory for an unknown name, and Has would then
// report it.
Component* ComponentRegistry::Create(const std::string& type, GameObject& obj) const {
    auto it = factories_.find(type);
    if (it == factories_.end()) return nullptr;
    return it->second(obj);
}

Template::Template(nlohmann::json description, std::string id)
    : desc_(std::move(description)), id_(std::move(id)) {}
Template::Template(std::function<GameObject*(Scene&)> builder, std::string id)
    : builder_(std::move(builder)), id_(std::move(id)) {}

Template Template::FromFile(const std::string& path) {
    nlohmann::json j = json::LoadFile(path);
    if (!j.is_object()) {
        if (!j.is_null()) LogError("template '", path, "' is not a JSON object");  // else said when read
        return {};
    }
    return Template(std::move(j), path);
}

Template Template::FromContent(const std::string& relative) {
    if (relative.empty()) return {};
    if (!json::IsContentName(relative)) {
        LogError("template name '", relative, "' leaves the content folder; ignored");
        return {};
    }
    static std::map<std::string, Template> cache;
    const std::string path = Paths::Content(relative);
    auto it = cache.find(path);
    // A failed load is kept too, as an empty template, so its file is not read or logged again.
    if (it == cache.end()) it = cache.emplace(path, FromFile(path)).first;
    return it->second;
}

namespace {
// path: the node's place in its document ("children[2].children[0]"), for the log lines.
GameObject* BuildNode(Scene& scene, const nlohmann::json& d, GameObject* parent, const std::string& where,
                      const std::string& path, int depth) {
    const std::string at = path.empty() ? where : where + ": " + path;
    if (!d.is_object()) {
        LogError("template ", at, ": a node is not an object");
        return nullptr;
    }
    // Documents are refused beyond this when read; a tree made in code gets the same limit.
    if (depth > json::kMaxDepth) {
        // The root has depth 0, so depth 64 is still built. In text each child costs two levels,
        // its array and its object, so a parsed document stops at node depth 31 (2 * 31 + 1 = 63).
        LogError("template ", at, ": nodes nested deeper than ", json::kMaxDepth, " levels; left out");
        return nullptr;
    }
    // The colon at the end tells Where to join the root's keys with a space: "a.json: position",
    // but "a.json: children[0].position" for a child.
    json::ReadScope scope(path.empty() ? where + ":" : at);
    GameObject* obj = scene.CreateObject(json::String(d, "name", "Object"), parent);
    obj->tag = json::String(d, "tag", "Untagged");
    if (d.contains("layer")) {
        if (d["layer"].is_string()) {
            int l = Layers::NameToLayer(d["layer"].get<std::string>());
            if (l < 0) LogWarning("template ", at, ": unknown layer '", d["layer"].get<std::string>(), "'");
            obj->layer = l < 0 ? 0 : l;
        } else {
            obj->layer = json::Int(d, "layer", 0);
        }
    }
    obj->transform().localPosition = json::Vector(d, "position");
    // Checked in degrees, then converted: 90 gives about 1.571, while 4000 is refused and gives 0,
    // not the nearest limit.
    obj->transform().localRotation =
        json::FloatIn(d, "rotation", -json::kMaxDegrees, json::kMaxDegrees, 0) * kDeg2Rad;
    obj->transform().localScale = json::VectorIn(d, "scale", kMaxScale, {1, 1});
    if (d.contains("components") && d["components"].is_array()) {
        const auto& list = d["components"];
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& cd = list[i];
            std::string type = json::String(cd, "type");
            Component* c = ComponentRegistry::instance().Create(type, *obj);
            if (!c) {
                LogError("template ", at, ": unknown component type '", type, "' on '", obj->name, "'");
                continue;
            }
            json::ReadScope componentScope(at + (path.empty() ? ": " : ".") + "components[" +
                                           std::to_string(i) + "] (" + type + ")");
            // Under Instantiate, Awake is still waiting here, so the component has its values
            // before Awake runs.
            c->Configure(cd);
            if (cd.contains("enabled") && cd["enabled"].is_boolean())
                c->SetEnabled(cd["enabled"].get<bool>());
        }
    }
    if (d.contains("children") && d["children"].is_array()) {
        const auto& list = d["children"];
        // The result is not needed: CreateObject has been given the parent, and a child that fails
        // is left out without stopping its siblings.
        for (size_t i = 0; i < list.size(); ++i)
            BuildNode(scene, list[i], obj, where,
                      (path.empty() ? "" : path + ".") + "children[" + std::to_string(i) + "]", depth + 1);
    }
    if (d.contains("active") && d["active"].is_boolean()) obj->SetActive(d["active"].get<bool>());
    return obj;
}
}  // namespace

GameObject* Template::Build(Scene& scene) const {
    if (builder_) return builder_(scene);
    if (desc_.is_null()) return nullptr;
    return BuildNode(scene, desc_, nullptr, id_.empty() ? "(inline)" : id_, "", 0);
}

GameObject* Instantiate(const Template& t, Vec2 position, float rotation, GameObject* parent) {
    Scene& scene = parent ? *parent->scene() : Engine::current().scene();
    if (t.empty()) {
        LogError("Instantiate: empty template '", t.id(), "'");
        return nullptr;
    }
    scene.BeginBuild();
    GameObject* root = t.Build(scene);
    if (root) {
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPositionAndRotation(position, rotation);
    }
    // Runs even when root is null, to match BeginBuild, and only after placing, so Awake meets the
    // final parent and position.
    scene.EndBuild();
    return root;
}

}  // namespace rb
