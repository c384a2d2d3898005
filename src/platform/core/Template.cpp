#include "platform/core/Template.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace rb {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry r;
    return r;
}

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
        LogError("template '", path, "' is not a JSON object");
        return {};
    }
    return Template(std::move(j), path);
}

Template Template::FromContent(const std::string& relative) {
    if (relative.empty()) return {};
    std::filesystem::path rel(relative);
    bool escapes = rel.is_absolute() || rel.has_root_name();
    for (const auto& piece : rel)
        if (piece == "..") escapes = true;
    if (escapes) {
        LogError("template name '", relative, "' leaves the content folder; ignored");
        return {};
    }
    static std::map<std::string, Template> cache;
    const std::string path = Paths::Content(relative);
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, FromFile(path)).first;
    return it->second;
}

namespace {
GameObject* BuildNode(Scene& scene, const nlohmann::json& d, GameObject* parent, const std::string& where) {
    if (!d.is_object()) {
        LogError("template ", where, ": a node is not an object");
        return nullptr;
    }
    GameObject* obj = scene.CreateObject(json::String(d, "name", "Object"), parent);
    obj->tag = json::String(d, "tag", "Untagged");
    if (d.contains("layer")) {
        if (d["layer"].is_string()) {
            int l = Layers::NameToLayer(d["layer"].get<std::string>());
            if (l < 0)
                LogWarning("template ", where, ": unknown layer '", d["layer"].get<std::string>(), "'");
            obj->layer = l < 0 ? 0 : l;
        } else {
            obj->layer = json::Int(d, "layer", 0);
        }
    }
    obj->transform().localPosition = json::Vector(d, "position");
    obj->transform().localRotation = json::Float(d, "rotation") * kDeg2Rad;
    obj->transform().localScale = json::Vector(d, "scale", {1, 1});
    if (d.contains("components") && d["components"].is_array()) {
        for (auto& cd : d["components"]) {
            std::string type = json::String(cd, "type");
            Component* c = ComponentRegistry::instance().Create(type, *obj);
            if (!c) {
                LogError("template ", where, ": unknown component type '", type, "' on '", obj->name, "'");
                continue;
            }
            c->Configure(cd);
            if (cd.contains("enabled") && cd["enabled"].is_boolean())
                c->SetEnabled(cd["enabled"].get<bool>());
        }
    }
    if (d.contains("children") && d["children"].is_array())
        for (auto& cd : d["children"]) BuildNode(scene, cd, obj, where);
    if (d.contains("active") && d["active"].is_boolean()) obj->SetActive(d["active"].get<bool>());
    return obj;
}
}  // namespace

GameObject* Template::Build(Scene& scene) const {
    if (builder_) return builder_(scene);
    if (desc_.is_null()) return nullptr;
    return BuildNode(scene, desc_, nullptr, id_.empty() ? "(inline)" : id_);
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
    scene.EndBuild();
    return root;
}

namespace json {
float Float(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}
int Int(const nlohmann::json& j, const char* key, int fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    if (!(v > -2147483648.0 && v < 2147483647.0)) return fallback;
    return static_cast<int>(v);
}
bool Bool(const nlohmann::json& j, const char* key, bool fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    return fallback;
}
std::string String(const nlohmann::json& j, const char* key, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : fallback;
}
Vec2 Vector(const nlohmann::json& j, const char* key, Vec2 fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
Color ColorValue(const nlohmann::json& j, const char* key, Color fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 3) return fallback;
    for (auto& v : *it)
        if (!v.is_number()) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
            it->size() > 3 ? (*it)[3].get<float>() : 1.0f};
}
nlohmann::json Parse(const std::string& text, const std::string& what) {
    try {
        return nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        LogError("'", what, "' is not valid JSON: ", e.what());
        return nullptr;
    }
}
nlohmann::json LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("cannot read '", path, "'");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}
}  // namespace json

}  // namespace rb
