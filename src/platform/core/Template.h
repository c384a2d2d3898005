#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/TemplateJson.h"

namespace rb {

// Makes components by type name for templates written as JSON.
class ComponentRegistry {
  public:
    using Factory = std::function<Component*(GameObject&)>;
    static ComponentRegistry& instance();
    template <class T>
    void Register(const std::string& type) {
        factories_[type] = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
    }
    bool Has(const std::string& type) const { return factories_.count(type) > 0; }
    Component* Create(const std::string& type, GameObject& obj) const;

  private:
    std::map<std::string, Factory> factories_;
};

// A description from which Instantiate makes a fresh object tree: either a JSON document
//   {"name", "tag", "layer", "position": [x, y], "rotation": degrees, "scale": [x, y], "active",
//    "components": [{"type": "...", ...values}], "children": [...]}
// or a builder function written in C++.
class Template {
  public:
    Template() = default;
    explicit Template(nlohmann::json description, std::string id = "");
    explicit Template(std::function<GameObject*(Scene&)> builder, std::string id = "");
    // Logs and gives an empty template on error (unreadable, not JSON, nested too deeply).
    static Template FromFile(const std::string& path);
    // A template named by a content document ("bullets/pistol.json"), read once and kept. Names
    // that leave the content folder (absolute, or with "..") are refused with a log line.
    static Template FromContent(const std::string& relative);

    bool empty() const { return !builder_ && desc_.is_null(); }
    const std::string& id() const { return id_; }
    const nlohmann::json& description() const { return desc_; }

    GameObject* Build(Scene& scene) const;

  private:
    nlohmann::json desc_;
    std::function<GameObject*(Scene&)> builder_;
    std::string id_;
};

// A fresh object tree from a template, placed at position and rotation (radians) under parent.
// Awake runs on the whole tree once it is complete.
GameObject* Instantiate(const Template& t, Vec2 position = {}, float rotation = 0,
                        GameObject* parent = nullptr);

}  // namespace rb
