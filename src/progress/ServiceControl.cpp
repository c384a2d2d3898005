/*
 * Fetches the remote configuration when the component starts and applies one value from it, the
 * interval between interstitial ads. The first instance to start registers itself and survives
 * scene changes; its Update dispatches the configuration's finished requests. FetchComplete
 * activates the fetched values and passes the interval's text through ApplyInterval to ReadRanged,
 * and only a whole number within the range reaches AdSettings. In every other case the interval in
 * use stays as it was.
 */
#include "progress/ServiceControl.h"

#include <charconv>
#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "progress/AdSettings.h"

namespace rb {

namespace {
// Remote text goes into the log: keep it short and printable.
std::string Printable(std::string_view text) {
    // Counts bytes of the original text; the "..." comes on top, so a shortened text is 43
    // characters long.
    constexpr size_t kMax = 40;
    std::string out;
    for (char c : text.substr(0, kMax)) out += (c >= ' ' && c != 0x7f) ? c : '?';
    if (text.size() > kMax) out += "...";
    return out;
}
}  // namespace

// Returned by reference because Start and OnDestroy write the registration through it.
Ref<ServiceControl>& ServiceControl::Registered() {
    static Ref<ServiceControl> r;
    return r;
}

// Before any instance has run Start, nothing is registered and the scene is searched instead. The
// result is null when there is no engine or no such component.
ServiceControl* ServiceControl::Instance() {
    if (ServiceControl* s = Registered().get()) return s;
    if (!Engine::exists()) return nullptr;
    return Engine::current().FindObjectOfType<ServiceControl>();
}

void ServiceControl::Start() {
    // A second instance removes its whole game object and returns before it registers or fetches,
    // so the first one stays in charge.
    if (ServiceControl* other = Registered().get(); other && other != this) {
        Destroy(gameObject());
        return;
    }
    Registered() = this;
    DontDestroyOnLoad(gameObject());
    if (RemoteConfig::instance().Url().empty()) {
        // Not an error: a build without a remote configuration plays with the built-in values.
        dependencyStatus = DependencyStatus::UnavailableNotConfigured;
        LogInfo("remote configuration is not configured (no \"", RemoteConfig::kUrlKey,
                "\" set); the interstitial interval stays ", AdSettings::AdInterval(), " s");
        return;
    }
    FetchData();
    // The answer may arrive after this object is destroyed, so the callback holds a Ref and tests
    // it instead of capturing this. The status is only recorded and logged here; the fetch above
    // does not wait for it.
    Ref<ServiceControl> self = this;
    RemoteConfig::instance().CheckDependencies([self](DependencyStatus status) {
        if (!self) return;
        self->dependencyStatus = status;
        if (status != DependencyStatus::Available)
            LogError("Could not resolve all remote configuration dependencies: ", ToString(status));
    });
}

void ServiceControl::Update() {
    if (Registered().get() == this) RemoteConfig::instance().DispatchCompletions();
}

void ServiceControl::OnDestroy() {
    // A duplicate being destroyed must neither clear the registration of the real instance nor
    // cancel its fetch.
    if (Registered().get() != this) return;
    Registered().reset();
    // Nobody is left to hear the answer; let the worker stop waiting on the network.
    if (RemoteConfig* rc = RemoteConfig::existing()) rc->Cancel();
}

void ServiceControl::FetchData() {
    RemoteConfig& rc = RemoteConfig::instance();
    rc.SetDefaults({{kIntervalKey, ""}});
    LogInfo("Fetching data...");
    Ref<ServiceControl> self = this;
    rc.FetchAsync(
        [self](const FetchTask& task) {
            if (self) self->FetchComplete(task);
        },
        std::chrono::seconds(0));
}

void ServiceControl::FetchComplete(const FetchTask& task) {
    // The task's status is only logged. Whether values are applied depends on the last fetch
    // status read below.
    switch (task.status) {
        case FetchTaskStatus::Cancelled:
            LogInfo("Fetch canceled.");
            break;
        case FetchTaskStatus::Failed:
            LogWarning("Fetch encountered an error.");
            break;
        case FetchTaskStatus::Completed:
            LogInfo("Fetch completed successfully!");
            break;
    }

    RemoteConfig& rc = RemoteConfig::instance();
    FetchInfo info = rc.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // Activation comes before the keys and values are read. If the interval's key is not
            // among them, nothing is applied and no warning is given.
            rc.Activate();
            for (const std::string& key : rc.Keys())
                if (key == kIntervalKey) ApplyInterval(rc.GetValue(key));
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                LogWarning("Fetch throttled until ", RemoteConfig::FormatUtc(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                LogWarning("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            LogInfo("Latest Fetch call still pending.");
            break;
        default:
            LogInfo("default roi");
            return;
    }
}

// ReadRanged has already logged why a value was refused; the warning here adds which interval
// remains in force.
void ServiceControl::ApplyInterval(const std::string& text) {
    if (std::optional<int> seconds = ReadRanged(kIntervalRange, text)) {
        AdSettings::SetAdInterval(*seconds);
        LogInfo("interstitial interval set to ", *seconds, " s");
        return;
    }
    LogWarning("the interstitial interval stays ", AdSettings::AdInterval(), " s");
}

// Accepts digits with optional white space around them: " 90 " gives 90, while "+90", "-5", "1.5"
// and "90s" give none.
std::optional<int> ServiceControl::ParseInterval(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // from_chars would accept a minus sign by itself, so the first character has to be checked
    // beforehand.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;  // no sign
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Without the end test "90s" would pass as 90, because from_chars stops at the first character
    // it cannot use. A number too large for int fails through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ServiceControl::ReadRanged(const RemoteRange& range, std::string_view text) {
    std::optional<int> value = ParseInterval(text);
    if (!value) {
        // Digits only but beyond int: outside any range, and worth saying so.
        std::string_view t = text;
        while (!t.empty() &&
               (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
            t.remove_suffix(1);
        // Makes "99999999999" fail as out of range instead of as "not a whole number". This relies
        // on range.most being below INT_MAX; otherwise the substitute would be accepted as a real
        // value.
        if (!t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos) value = INT_MAX;
    }
    if (!value) {
        LogWarning("remote value \"", range.key, "\" ('", Printable(text), "') is not a whole number of ",
                   range.unit, "; ignored");
        return std::nullopt;
    }
    // Both limits belong to the range. A value outside it is dropped, not moved to the nearest
    // limit.
    if (*value < range.least || *value > range.most) {
        LogWarning("remote value \"", range.key, "\" ('", Printable(text), "') is outside ", range.least,
                   " to ", range.most, " ", range.unit, "; ignored");
        return std::nullopt;
    }
    return value;
}

}  // namespace rb
