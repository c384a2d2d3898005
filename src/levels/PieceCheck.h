#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

class ContentIssues;
class MapDocument;

// What the level data may refer to on one map piece.
struct PieceMarkers {
    size_t players = 0, bots = 0, weapons = 0;
};

// Reads every map piece template in dir/maps: ids unique, markers inside the "Limit" bounds and
// each on or above ground (not inside it, with ground somewhere below). Fills the marker counts.
void CheckMapPieces(const std::filesystem::path& dir, ContentIssues& issues,
                    std::map<int, PieceMarkers>* out);
// The same checks for one piece document.
void CheckMapPiece(const nlohmann::json& root, const std::string& name, ContentIssues& issues);
// Every "positionid" of a level must be a marker of each piece the level plays on.
void CheckMarkerReferences(const MapDocument& levels, const std::map<int, PieceMarkers>& pieces,
                           ContentIssues& issues);

// Geometry used by the check, exposed for its tests.
bool PointInPolygon(Vec2 p, const std::vector<Vec2>& poly);
// The highest point of the polygon on the vertical line x that is at or below y; false if none.
bool TopBelow(const std::vector<Vec2>& poly, float x, float y, float* top);

}  // namespace rb
