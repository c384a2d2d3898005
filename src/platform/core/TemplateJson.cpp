/*
 * Parses JSON text behind a nesting limit and reads typed values from it, giving the caller's
 * fallback for what is missing, mistyped or out of range. LoadFile hands its text to Parse, which
 * goes through ParseQuiet so that the depth is measured before a tree is built. The numeric
 * readers pass a rejected number to Refuse, which logs it with the place named by the innermost
 * live ReadScope. That scope is kept per thread, while the set of lines already logged is shared
 * by all threads under a mutex.
 */
#include "platform/core/TemplateJson.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/core/Log.h"

namespace rb::json {

namespace {

// One string per thread, so documents read on different threads do not mix up their places.
std::string& Scope() {
    thread_local std::string scope;
    return scope;
}

// "file.json: children[2].components[0].mass", or "file.json: mass" for a scope that names only
// a document (one ending in ':').
std::string Where(const char* key) {
    const std::string& s = Scope();
    if (s.empty()) return key;
    return s + (s.back() == ':' ? " " : ".") + key;
}

// A stream writes no padding zeros: 1 is shown as "1", where std::to_string would give "1.000000".
std::string Show(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// The same bad value is met at every instantiation of its template: say it once.
std::mutex& SaidMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& Said() {
    static std::set<std::string> said;
    return said;
}

// With the scope "a.json:" and a position of [5000, 0], the line reads "a.json: position: [5000,0]
// is out of range -1000..1000; using [0, 0]". The whole line is the key in Said, so a different
// bad value at the same place is still logged.
void Refuse(const std::string& where, const nlohmann::json& value, const std::string& range,
            const std::string& fallback) {
    std::string line =
        where + ": " + value.dump() + " is " +
        (value.is_number() && !std::isfinite(value.get<double>()) ? "not finite" : "out of range " + range) +
        "; using " + fallback;
    {
        // The lock covers only the set; it is released before the log call.
        std::lock_guard lock(SaidMutex());
        if (!Said().insert(line).second) return;
    }
    LogWarning(line);
}

// Both ends are allowed; NaN and infinity fail whatever the limits are.
bool Within(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

std::string Range(double lo, double hi) {
    std::ostringstream os;
    os << lo << ".." << hi;
    return os.str();
}

}  // namespace

// For {"a": [1, {"b": "]"}]} the result is 3: the bracket inside the string is skipped, and an
// escaped quote does not end a string.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Held at zero so that stray closers cannot hide later nesting: "]][[" gives 2.
            if (depth > 0) --depth;
        }
    }
    return deepest;
}

void ForgetRefusals() {
    std::lock_guard lock(SaidMutex());
    Said().clear();
}

// The outer scope is saved before the new one replaces it, and the destructor puts it back. Scopes
// must therefore end in reverse order, as local variables do.
ReadScope::ReadScope(std::string where) : previous_(std::move(Scope())) {
    Scope() = std::move(where);
}
ReadScope::~ReadScope() {
    Scope() = std::move(previous_);
}
const std::string& CurrentScope() {
    return Scope();
}

float Float(const nlohmann::json& j, const char* key, float fallback) {
    return FloatIn(j, key, -kMaxNumber, kMaxNumber, fallback);
}

float FloatIn(const nlohmann::json& j, const char* key, float lo, float hi, float fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    // Compared as a double, before narrowing, so 1e300 is refused here and never reaches the cast
    // to float. The fallback itself is not checked against lo and hi.
    if (!Within(v, lo, hi)) {
        Refuse(Where(key), *it, Range(lo, hi), Show(fallback));
        return fallback;
    }
    return static_cast<float>(v);
}

int Int(const nlohmann::json& j, const char* key, int fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    // Casting a double outside the range of int is undefined, so this comes first. The negated
    // form also catches NaN, and both extreme int values are refused. Fractions are cut towards
    // zero: 2.9 gives 2.
    if (!(v > -2147483648.0 && v < 2147483647.0)) {
        Refuse(Where(key), *it, "of a whole number", std::to_string(fallback));
        return fallback;
    }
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
    return VectorIn(j, key, kArenaRange, fallback);
}

Vec2 VectorIn(const nlohmann::json& j, const char* key, float limit, Vec2 fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
    // One bad coordinate discards both, so a vector is never half document and half fallback.
    if (!Within(x, -limit, limit) || !Within(y, -limit, limit)) {
        Refuse(Where(key), *it, Range(-limit, limit), "[" + Show(fallback.x) + ", " + Show(fallback.y) + "]");
        return fallback;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

Color ColorValue(const nlohmann::json& j, const char* key, Color fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 3) return fallback;
    // Elements after the fourth are checked too, though not used. Values are not clamped to 0..1,
    // and three numbers give an alpha of 1.
    for (auto& v : *it) {
        if (!v.is_number()) return fallback;
        if (!Within(v.get<double>(), -kMaxNumber, kMaxNumber)) {
            Refuse(Where(key), *it, Range(-kMaxNumber, kMaxNumber), "the default colour");
            return fallback;
        }
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
            it->size() > 3 ? (*it)[3].get<float>() : 1.0f};
}

// out is written only on success, so the caller's value survives a false result.
bool Point(const nlohmann::json& p, const char* where, Vec2& out) {
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return false;
    double x = p[0].get<double>(), y = p[1].get<double>();
    if (!Within(x, -kArenaRange, kArenaRange) || !Within(y, -kArenaRange, kArenaRange)) {
        Refuse(Where(where), p, Range(-kArenaRange, kArenaRange), "nothing (the point is left out)");
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool IsContentName(const std::string& relative) {
    std::filesystem::path rel(relative);
    // On Windows "C:x" and "/x" are not absolute yet still carry a root, hence the extra tests.
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        return false;
    // Whole pieces are compared: "a..b.json" passes, while "a/../b.json" is refused even though it
    // would resolve to a name inside the folder.
    for (const auto& piece : rel)
        if (piece == "..") return false;
    return true;
}

nlohmann::json ParseQuiet(std::string_view text, bool* tooDeep) {
    if (tooDeep) *tooDeep = false;
    // nlohmann's parser itself does not recurse, but everything that walks the tree afterwards
    // does: refuse a document nested beyond reason before it is built.
    if (NestingDepth(text) > kMaxDepth) {
        if (tooDeep) *tooDeep = true;
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // With exceptions switched off, bad text gives a discarded value, the same as for excessive
    // depth; only tooDeep tells the two apart.
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json Parse(std::string_view text, const std::string& what) {
    bool tooDeep = false;
    nlohmann::json doc = ParseQuiet(text, &tooDeep);
    if (tooDeep) {
        LogError("'", what, "' is nested deeper than ", kMaxDepth, " levels; refused");
        return nullptr;
    }
    if (doc.is_discarded()) {
        // Parse again with exceptions for the message that says where.
        try {
            nlohmann::json unused = nlohmann::json::parse(text);
        } catch (const std::exception& e) {
            LogError("'", what, "' is not valid JSON: ", e.what());
        }
        return nullptr;
    }
    return doc;
}

nlohmann::json LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("cannot read '", path, "'");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file arrives here as empty text, which Parse reports as invalid JSON.
    return Parse(ss.str(), path);
}

int ComponentInt(const nlohmann::json& description, const char* type, const char* key, int fallback) {
    if (!description.is_object() || !description.contains("components") ||
        !description["components"].is_array())
        return fallback;
    // The first component of that type decides: if it lacks the key, the fallback is returned and
    // later ones are not looked at.
    for (const auto& c : description["components"])
        if (String(c, "type") == type) return Int(c, key, fallback);
    return fallback;
}

}  // namespace rb::json
