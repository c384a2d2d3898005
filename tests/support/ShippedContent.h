#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rb::test {

// The text of a document as the game ships it (content/NAME in the source tree), whatever folder
// the test has pointed the game's content at. A missing or empty document fails the test.
inline std::string ShippedContent(const std::string& name) {
    const std::string path = std::string(RAGBRAWL_SOURCE_DIR) + "/content/" + name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().empty()) ADD_FAILURE() << path << ": missing or empty";
    return text.str();
}

}  // namespace rb::test
