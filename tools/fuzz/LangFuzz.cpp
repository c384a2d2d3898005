// Feeds arbitrary bytes to the language packs' readers: the pack parser the game loads with, the
// text forms the screens show (captions, "{0}" formats), and the pack check of --check-content.
// A crash, a sanitizer report, a hang or a broken invariant (checked below) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "levels/ContentCheck.h"
#include "platform/core/Log.h"
#include "progress/Localization.h"

using namespace rb;
using Json = nlohmann::json;

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        // The scratch folder that run.sh makes and removes.
        const char* scratch = std::getenv("RAGBRAWL_FUZZ_SCRATCH");
        std::filesystem::path base = scratch && *scratch ? scratch : std::filesystem::temp_directory_path();
        auto d = base / ("lang-" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "lang");
        std::ofstream(d / "lang" / "langRussian.json")
            << R"({"back": "Назад", "killz": "[b]{0}[/b] убийств"})";
        std::ofstream(d / "lang" / "langVietnamese.json")
            << R"({"back": "Trở lại", "killz": "[b]{0}[/b] hạ gục"})";
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (log::SetLevel(LogLevel::Silent), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    ContentIssues issues("langEnglish");
    Json pack;
    if (lang::ParsePack(text, pack, issues)) {
        Require(pack.is_object() && !pack.empty());
        for (auto it = pack.begin(); it != pack.end(); ++it) {
            Require(it->is_string());
            const std::string& value = it->get_ref<const std::string&>();
            const std::string shown = lang::Txtshow(value);
            // JSON texts are UTF-8; the caption form keeps them so.
            if (ValidUtf8(value)) Require(ValidUtf8(shown));
            const std::string formatted = lang::Format(value, "7");
            Require(formatted.find("{0}") == std::string::npos);
        }
    } else {
        Require(pack.is_null());  // untouched
    }
    for (int step : {-4, -1, 1, 3}) {
        int c = lang::Cycle(static_cast<int>(size % 7), step, lang::kCount);
        Require(c >= 0 && c < lang::kCount);
    }

    // The pack check, with this text as the English pack beside two small good ones.
    std::ofstream(Folder() / "lang" / "langEnglish.json", std::ios::binary | std::ios::trunc) << text;
    for (const auto& issue : lang::CheckPacks(Folder().string())) Require(!issue.document.empty());
    return 0;
}
