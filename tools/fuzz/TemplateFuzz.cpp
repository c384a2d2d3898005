// Feeds arbitrary bytes to what reads a template document (the fighter, weapons, bullets, the
// crate, traps and map pieces) and to the content checks of templates, map pieces and the figure
// animation. A crash, a sanitizer report, a hang or a broken invariant (checked below) is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "levels/ContentCheck.h"
#include "levels/PieceCheck.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateJson.h"

using namespace rb;
using Json = nlohmann::json;

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

bool InArena(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= json::kArenaRange &&
           std::fabs(v.y) <= json::kArenaRange;
}

// Every reader on every key of one object: whatever the value, what comes out is usable.
void ReadAll(const Json& obj) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const char* key = it.key().c_str();
        float f = json::Float(obj, key, 1);
        Require(std::isfinite(f) && std::fabs(f) <= json::kMaxNumber);
        float r = json::FloatIn(obj, key, -json::kMaxDegrees, json::kMaxDegrees, 0);
        Require(r >= -json::kMaxDegrees && r <= json::kMaxDegrees);
        (void)json::Int(obj, key, 7);
        (void)json::Bool(obj, key);
        (void)json::String(obj, key);
        Require(InArena(json::Vector(obj, key, {1, 2})));
        Color c = json::ColorValue(obj, key);
        Require(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));
        if (it->is_array())
            for (const auto& p : *it)
                if (Vec2 v; json::Point(p, key, v)) Require(InArena(v));
        if (it->is_string()) {
            const std::string& name = it->get_ref<const std::string&>();
            if (json::IsContentName(name)) {
                std::filesystem::path rel(name);
                Require(!rel.is_absolute());
                for (const auto& piece : rel) Require(piece != "..");
            }
        }
    }
}

// Every object of the tree, without recursion (the depth is limited, but the walk need not be).
void ReadTree(const Json& root) {
    std::vector<const Json*> todo{&root};
    while (!todo.empty()) {
        const Json* n = todo.back();
        todo.pop_back();
        if (n->is_object()) ReadAll(*n);
        if (n->is_structured())
            for (const auto& child : *n) todo.push_back(&child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (log::SetLevel(LogLevel::Silent), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    bool tooDeep = false;
    Json doc = json::ParseQuiet(text, &tooDeep);
    Require(tooDeep == (json::NestingDepth(text) > json::kMaxDepth));
    if (tooDeep) Require(doc.is_discarded());
    // The logging parser agrees with the quiet one.
    Json logged = json::Parse(text, "fuzz");
    Require(logged.is_null() == (doc.is_discarded() || doc.is_null()));
    if (doc.is_discarded()) return 0;

    ReadTree(doc);
    ContentIssues issues("fuzz.json");
    // No content folder: every template name is reported as missing, never opened.
    CheckTemplateDocument(doc, "/nonexistent/ragbrawl-fuzz-content", issues, {}, "MapPrefab");
    CheckMapPiece(doc, "fuzz.json", issues);
    CheckFigureDocument(doc, issues);
    for (const auto& i : issues.List()) Require(i.document == "fuzz.json");
    return 0;
}
