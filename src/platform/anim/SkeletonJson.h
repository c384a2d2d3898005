#pragma once
// Figures as documents:
//   {"bones": [{"name", "parent", "length", "x", "y", "rotation" (degrees)}, ...],
//    "animations": [{"name", "duration", "curve": "linear" | "eased" | "stepped",
//                    "bones": {"<bone>": {"rotate": [[time, degrees, curve?], ...],
//                                         "translate": [[time, x, y, curve?], ...]}},
//                    "show": {"<attachment group>": [[time, 0 or 1], ...]}}]}
// Bones list parents before children. Keyed values are added to the bone's rest values; a key's
// curve (else the clip's, else linear) leads to the next key. A missing duration is the last key's time.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Skeleton.h"

namespace rb::anim {

// The skeleton, or none when the bones cannot be read. Smaller faults (a clip naming an unknown
// bone, a malformed key) leave that part out; each fault adds a line to `problems` with its place.
std::optional<SkeletonData> SkeletonFromJson(const nlohmann::json& doc, std::vector<std::string>& problems);

}  // namespace rb::anim
