#pragma once
#include <string>

namespace rb {

// Where the game's documents are read from and progress is kept (set from the command line).
struct Paths {
    static inline std::string contentDir = "content";
    static inline std::string dataDir;
    static std::string Content(const std::string& file) { return contentDir + "/" + file; }
};

}  // namespace rb
