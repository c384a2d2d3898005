#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

// The game's own pages. Only these can be opened, each from the https link held in its setting;
// there is no way to open an arbitrary address.
enum class AdLink { StorePage, Facebook, Instagram, Twitter };

namespace links {

// The setting (stored key) that holds a link.
const char* SettingKey(AdLink link);
const char* Name(AdLink link);

// An https address with a plain host, no credentials, no spaces or control characters, at most
// 2048 characters.
bool IsSafeHttpsUrl(std::string_view url);
// The link from its setting when it is set and safe; otherwise nullopt, with a log line.
std::optional<std::string> Resolve(AdLink link);

// Hands a checked address to the system's browser; true when the system took it.
using Opener = std::function<bool(const std::string& url)>;
// Installed by the app layer (the one that talks to the system); nullptr removes it.
void SetOpener(Opener opener);
bool HasOpener();

// Opens the link: false when it is unset, unsafe, there is no opener or the system refused.
bool Open(AdLink link);
// A link that is unset, unsafe or cannot be opened is logged the first time only; this lets the
// next failure be logged again (tests).
void ForgetReported();

}  // namespace links

}  // namespace rb
