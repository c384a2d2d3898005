#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

// One thing wrong with a content document, and where: "world 2 level 5.boss[1].hp".
struct ContentIssue {
    std::string document;
    std::string path;
    std::string message;
    std::string ToString() const;
};

// Collects the issues of one document while it is read. The game logs them and goes on with a
// sound default for each; the content checker prints them and fails.
class ContentIssues {
  public:
    explicit ContentIssues(std::string document) : document_(std::move(document)) {}
    void Add(std::string path, std::string message);
    const std::vector<ContentIssue>& List() const { return list_; }
    bool Empty() const { return list_.empty(); }
    // One warning line per issue.
    void Log() const;

  private:
    std::string document_;
    std::vector<ContentIssue> list_;
};

// Reads the values of one JSON object of a content document and reports, under the object's path,
// what is missing, mistyped or unknown. Every reader returns a value the game can use, whatever
// the document holds.
class ContentReader {
  public:
    ContentReader(const nlohmann::json& obj, std::string path, ContentIssues& issues,
                  std::initializer_list<const char*> knownKeys);

    const nlohmann::json* Find(const char* key);
    // The integer under key (fractions truncated), or none (reported) when missing or unreadable.
    std::optional<int> OptInt(const char* key);
    int Int(const char* key) { return OptInt(key).value_or(0); }
    // A value that is missing, unreadable or below `least` is reported and replaced by `fallback`.
    int IntAtLeast(const char* key, int least, int fallback);
    // A value that is missing, unreadable or outside lo..hi is reported and replaced by `fallback`.
    int IntInRange(const char* key, int lo, int hi, int fallback);
    // Six hex digits RRGGBB; white when unreadable.
    Color ColorValue(const char* key);
    // The array under key, or none (reported) when it is missing or not an array.
    const nlohmann::json* Array(const char* key);

    std::string Path(const char* key) const { return path_ + "." + key; }
    ContentIssues& Issues() { return issues_; }

  private:
    const nlohmann::json& obj_;
    std::string path_;
    ContentIssues& issues_;
};

// Runs fn(element, path) for each object element of an array, reporting the elements that are not.
template <class Fn>
void ForEachObject(const nlohmann::json* array, const std::string& path, ContentIssues& issues, Fn fn) {
    if (!array) return;
    for (size_t i = 0; i < array->size(); ++i) {
        std::string p = path + "[" + std::to_string(i) + "]";
        if ((*array)[i].is_object())
            fn((*array)[i], p);
        else
            issues.Add(p, "not an object");
    }
}

// The whole of a file; false (and out untouched) when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace rb
