#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "ai/SimulationComponents.h"
#include "platform/core/Template.h"

using namespace rb;

namespace {

// Every component type named anywhere in a document: templates nest children and inline pieces.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (auto c = j.find("components"); c != j.end() && c->is_array())
            for (const auto& entry : *c)
                if (entry.is_object() && entry.contains("type") && entry["type"].is_string())
                    out.insert(entry["type"].get<std::string>());
        for (const auto& [key, value] : j.items()) CollectTypes(value, out);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectTypes(value, out);
    }
}

// The templates a fight is built from (the crate belongs to the match, the figures to the menus)
// name only types the simulation registers, so a fight built without the screens misses none.
TEST(SimulationComponents, CoverEveryTypeTheFightTemplatesName) {
    RegisterSimulationComponents();
    const std::filesystem::path content = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
    std::set<std::filesystem::path> documents = {content / "fighter.json"};
    for (const char* folder : {"weapons", "weapons/hero", "bullets", "traps", "maps"})
        for (const auto& entry : std::filesystem::directory_iterator(content / folder))
            if (entry.path().extension() == ".json") documents.insert(entry.path());
    ASSERT_GT(documents.size(), 20u) << "the shipped templates were not found";

    std::set<std::string> seen;
    for (const auto& path : documents) {
        std::ifstream in(path);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << path;
        std::set<std::string> types;
        CollectTypes(doc, types);
        for (const auto& type : types)
            EXPECT_TRUE(ComponentRegistry::instance().Has(type)) << path.filename() << " names " << type;
        seen.insert(types.begin(), types.end());
    }
    // The walk reached the fighter's, the traps' and the pieces' own types.
    for (const char* type : {"Stickman", "Weapon", "Bullet", "MapPrefab", "Bayngoam"})
        EXPECT_TRUE(seen.count(type)) << type;
}

}  // namespace
