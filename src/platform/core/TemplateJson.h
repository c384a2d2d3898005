#pragma once
// Reading content documents: parsing with a nesting limit, and value readers that never throw
// and never hand a number to the physics that it cannot take (infinite, NaN or far outside the
// arena). A refused value is logged once with its document, node and key, and the fallback used.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace rb::json {

// Arrays and objects inside one another; the shipped documents need about 15.
inline constexpr int kMaxDepth = 64;
// The largest |x| or |y| of a position, size, offset or point: far beyond any arena.
inline constexpr float kArenaRange = 1000;
// The largest magnitude of any other number a template gives (forces, speeds, masses).
inline constexpr float kMaxNumber = 1e6f;
// Rotations in degrees.
inline constexpr float kMaxDegrees = 3600;

// The deepest nesting of arrays and objects in text, strings skipped; counted in one pass
// without recursion, so any text can be measured.
int NestingDepth(std::string_view text);

// While alive, names what is being read ("maps/piece3.json: children[2].components[0]", or
// "fighter.json:" for the document's own keys) for the log lines of the readers below. Scopes
// nest; the innermost names the place.
class ReadScope {
  public:
    explicit ReadScope(std::string where);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    std::string previous_;
};
const std::string& CurrentScope();

// Refusals are logged once per line; this forgets which were (tests start from nothing).
void ForgetRefusals();

// Small readers that never throw: a missing or mistyped value gives the fallback quietly; a
// number out of range (or not finite) gives the fallback with a log line.
float Float(const nlohmann::json& j, const char* key, float fallback = 0);
// A number within lo..hi.
float FloatIn(const nlohmann::json& j, const char* key, float lo, float hi, float fallback);
int Int(const nlohmann::json& j, const char* key, int fallback = 0);
bool Bool(const nlohmann::json& j, const char* key, bool fallback = false);
std::string String(const nlohmann::json& j, const char* key, const std::string& fallback = "");
// An int of the first component of the given type in a template description (a weapon's "id", a
// map piece's "prefabID"); fallback when there is none.
int ComponentInt(const nlohmann::json& description, const char* type, const char* key, int fallback = -1);
// [x, y], each within ±kArenaRange.
Vec2 Vector(const nlohmann::json& j, const char* key, Vec2 fallback = {});
// [x, y] within ±limit.
Vec2 VectorIn(const nlohmann::json& j, const char* key, float limit, Vec2 fallback);
Color ColorValue(const nlohmann::json& j, const char* key, Color fallback = Color::White());
// One point of a list ([x, y] within ±kArenaRange); false (logged when it was numbers out of
// range) when it is not one. where names the list, for the log.
bool Point(const nlohmann::json& p, const char* where, Vec2& out);

// Whether a template name stays inside the content folder: relative, without "..".
bool IsContentName(const std::string& relative);

// Parses text; on error (including nesting deeper than kMaxDepth) logs what and where and
// returns null.
nlohmann::json Parse(std::string_view text, const std::string& what);
nlohmann::json LoadFile(const std::string& path);
// Parses without logging: a discarded value (is_discarded()) when the text is not JSON or is
// nested deeper than kMaxDepth (then tooDeep, when given, is set).
nlohmann::json ParseQuiet(std::string_view text, bool* tooDeep = nullptr);

}  // namespace rb::json
