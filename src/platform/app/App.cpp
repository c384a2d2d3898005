#include "platform/app/App.h"

#include <CLI/CLI.hpp>

namespace rb {
int RunApp(int argc, char** argv) {
    CLI::App app{"Ragbrawl"};
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    return 0;
}
}  // namespace rb
