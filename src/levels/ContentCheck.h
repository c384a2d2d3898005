#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "progress/ContentReader.h"

namespace rb {

// Whether a component type name is one the game can make; none: any type is taken.
using KnownComponent = std::function<bool(const std::string&)>;

// Checks one template document (a node tree): its keys, every number finite and in range, places
// inside the arena, names of other templates inside the content folder and present, component
// types known. needs: a component type the template must hold, or none.
void CheckTemplateDocument(const nlohmann::json& doc, const std::filesystem::path& contentDir,
                           ContentIssues& issues, const KnownComponent& knownComponent = {},
                           const char* needs = nullptr);
// Checks the menu figures' skeletal animation document.
void CheckFigureDocument(const nlohmann::json& doc, ContentIssues& issues);

// Reads every document in a content folder (levels, catalogue, the fighter, crate, weapon, bullet,
// trap and map-piece templates, the figure animation) and returns every problem found, each with
// its file and field path. documents: how many documents were read.
std::vector<ContentIssue> CheckContent(const std::string& contentDir,
                                       const KnownComponent& knownComponent = {}, int* documents = nullptr);
// The command-line form: prints each issue and a summary; returns the process exit code.
// extra: what other checks found (the language packs, extraDocuments of them), reported with the rest.
int RunContentCheck(const std::string& contentDir, std::ostream& out,
                    const std::vector<ContentIssue>& extra = {}, const KnownComponent& knownComponent = {},
                    int extraDocuments = 0);

}  // namespace rb
