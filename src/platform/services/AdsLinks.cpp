/*
 * Opens one of a fixed set of external links whose addresses come from the key-value store. Open
 * has Resolve read and check the address, then hands it to the opener installed with SetOpener,
 * and reports true only if that opener accepts it. One mutex guards both the opener and the record
 * of problems already logged. Until an opener is set, Open returns false.
 */
#include "platform/services/AdsLinks.h"

#include <cctype>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace rb::links {

namespace {
std::mutex g_mutex;
Opener g_opener;

constexpr size_t kMaxUrl = 2048;

// A link's problem is the same on every press: it is logged once per run, per link and kind.
enum class Problem { Unset, Unsafe, NoOpener };
std::set<std::pair<AdLink, Problem>> g_reported;

// True only the first time a link and problem pair is seen: an unset store page is logged once,
// yet a malformed address for it later is still logged. It takes g_mutex, which is not recursive,
// so callers must not hold it.
bool FirstReport(AdLink link, Problem problem) {
    std::lock_guard lock(g_mutex);
    return g_reported.insert({link, problem}).second;
}
}  // namespace

// After this, problems that persist are logged again on the next attempt.
void ForgetReported() {
    std::lock_guard lock(g_mutex);
    g_reported.clear();
}

// These strings are the lookup keys in the store; renaming one makes values saved under the old
// key unreachable.
const char* SettingKey(AdLink link) {
    switch (link) {
        case AdLink::StorePage:
            return "LinkStorePage";
        case AdLink::Facebook:
            return "LinkFacebook";
        case AdLink::Instagram:
            return "LinkInstagram";
        case AdLink::Twitter:
            return "LinkTwitter";
    }
    return "LinkUnknown";
}

const char* Name(AdLink link) {
    switch (link) {
        case AdLink::StorePage:
            return "store page";
        case AdLink::Facebook:
            return "Facebook page";
        case AdLink::Instagram:
            return "Instagram page";
        case AdLink::Twitter:
            return "Twitter page";
    }
    return "unknown link";
}

bool IsSafeHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    // At least one character must follow the scheme. This test also keeps the indexing in the loop
    // below within bounds.
    if (url.size() > kMaxUrl || url.size() <= kScheme.size()) return false;
    // The scheme matches in any letter case. The cast matters because std::tolower is undefined
    // for negative char values.
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        // Rejects spaces, control characters, quotes, backslashes and angle brackets anywhere in
        // the address, not just in the host.
        if (u <= ' ' || u == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
    }
    std::string_view rest = url.substr(kScheme.size());
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty()) return false;
    // Letters, digits, dots, hyphens and an optional port: no credentials ("user@"), no tricks.
    size_t colon = host.find(':');
    std::string_view name = host.substr(0, colon);
    if (name.empty() || name.front() == '.' || name.front() == '-' ||
        name.find("..") != std::string_view::npos)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Yields an address only if it is set and passes the check, so callers need not test it again.
// Both failures give nullopt and differ only in what is logged.
std::optional<std::string> Resolve(AdLink link) {
    std::string url = KeyValueStore::instance().GetString(SettingKey(link), "");
    if (url.empty()) {
        if (FirstReport(link, Problem::Unset))
            LogWarning("no link is set for the ", Name(link), " (setting \"", SettingKey(link), "\")");
        return std::nullopt;
    }
    if (!IsSafeHttpsUrl(url)) {
        // The text itself stays out of the log: it may hold credentials.
        if (FirstReport(link, Problem::Unsafe))
            LogError("the link for the ", Name(link), " (setting \"", SettingKey(link),
                     "\") is not a plain https address; not opened");
        return std::nullopt;
    }
    return url;
}

void SetOpener(Opener opener) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(opener);
}

bool HasOpener() {
    std::lock_guard lock(g_mutex);
    return static_cast<bool>(g_opener);
}

bool Open(AdLink link) {
    std::optional<std::string> url = Resolve(link);
    if (!url) return false;
    Opener opener;
    {
        std::lock_guard lock(g_mutex);
        // The opener is copied under the lock and called after its release, so one that calls
        // SetOpener or HasOpener does not deadlock, and a slow one does not block other threads.
        opener = g_opener;
    }
    if (!opener) {
        if (FirstReport(link, Problem::NoOpener))
            LogWarning("cannot open the ", Name(link), ": this build has no way to open links");
        return false;
    }
    if (!opener(*url)) {
        // Unlike the problems above, a refusal by the system can vary from press to press, so it
        // is logged each time.
        LogWarning("the system did not open the ", Name(link));
        return false;
    }
    LogInfo("opened the ", Name(link));
    return true;
}

}  // namespace rb::links
