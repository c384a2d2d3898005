/*
 * Reads values out of JSON content while collecting what is wrong with them. Lookups go through
 * Find, which reports a missing key; the typed readers add type and range checks on top and return
 * a fallback or nothing. Problems end up in the ContentIssues the caller passed in, so reading
 * carries on past them.
 */
#include "progress/ContentReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "progress/MapData.h"

namespace rb {

using Json = nlohmann::json;

std::string ContentIssue::ToString() const {
    std::string out = document;
    if (!path.empty()) out += ": " + path;
    return out + ": " + message;
}

void ContentIssues::Add(std::string path, std::string message) {
    list_.push_back({document_, std::move(path), std::move(message)});
}

void ContentIssues::Log() const {
    for (const auto& i : list_) LogWarning(i.ToString());
}

// Both obj and issues are kept by reference and must outlive the reader. Unknown keys are reported
// here, once, which brings misspelled names to light.
ContentReader::ContentReader(const Json& obj, std::string path, ContentIssues& issues,
                             std::initializer_list<const char*> knownKeys)
    : obj_(obj), path_(std::move(path)), issues_(issues) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::none_of(knownKeys.begin(), knownKeys.end(), [&](const char* k) { return it.key() == k; }))
            issues_.Add(Path(it.key().c_str()), "unknown key");
}

// The pointer leads into the document itself, so it is good only while that lives unchanged. A key
// holding JSON null counts as present.
const Json* ContentReader::Find(const char* key) {
    auto it = obj_.find(key);
    if (it == obj_.end()) {
        issues_.Add(Path(key), "missing");
        return nullptr;
    }
    return &*it;
}

std::optional<int> ContentReader::OptInt(const char* key) {
    const Json* v = Find(key);
    if (!v) return std::nullopt;
    if (!v->is_number()) {
        issues_.Add(Path(key), "not a number");
        return std::nullopt;
    }
    double d = v->get<double>();
    // Checked before the cast because converting an out-of-range double to int is undefined. The
    // bounds lie one past the int limits since the cast truncates: 2147483647.5 still becomes
    // 2147483647. The negated form also turns away NaN.
    if (!(d > -2147483649.0 && d < 2147483648.0)) {
        issues_.Add(Path(key), v->dump() + " is out of range of a whole number");
        return std::nullopt;
    }
    return static_cast<int>(d);
}

// OptInt has already reported a missing or unreadable value, so only a value that is too low is
// reported here. The fallback itself is not checked against least.
int ContentReader::IntAtLeast(const char* key, int least, int fallback) {
    auto v = OptInt(key);
    if (!v) return fallback;
    if (*v >= least) return *v;
    issues_.Add(Path(key), std::to_string(*v) + " is below " + std::to_string(least) + "; using " +
                               std::to_string(fallback));
    return fallback;
}

int ContentReader::IntInRange(const char* key, int lo, int hi, int fallback) {
    auto v = OptInt(key);
    if (!v) return fallback;
    if (*v >= lo && *v <= hi) return *v;
    issues_.Add(Path(key), std::to_string(*v) + " is out of range " + std::to_string(lo) + ".." +
                               std::to_string(hi) + "; using " + std::to_string(fallback));
    return fallback;
}

Color ContentReader::ColorValue(const char* key) {
    const Json* v = Find(key);
    if (!v) return Color::White();
    if (v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        if (auto c = ParseHexColor(s)) {
            // A longer string that still parses keeps its colour but is reported.
            if (s.size() != 6) issues_.Add(Path(key), "'" + s + "' is longer than six hex digits");
            return *c;
        }
    }
    issues_.Add(Path(key), "not a colour of six hex digits RRGGBB; using white");
    return Color::White();
}

// A missing key gives nullptr too, already reported by Find; ForEachObject takes nullptr as
// nothing to do.
const Json* ContentReader::Array(const char* key) {
    const Json* v = Find(key);
    if (v && !v->is_array()) {
        issues_.Add(Path(key), "not an array");
        return nullptr;
    }
    return v;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    // Binary mode keeps line endings as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace rb
