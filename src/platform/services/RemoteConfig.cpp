/*
 * Fetches a JSON object over HTTP on a worker thread and turns it into text values that the game
 * reads with defaults as fallback. FetchAsync either answers at once or queues a Job; WorkerLoop
 * passes each Job through Perform, which does the transfer, and Finish, which records the result.
 * Nothing reaches the callers' callbacks until DispatchCompletions runs them, and no fetched value
 * is readable until Activate. Three mutexes split the shared state: jobs, values with status, and
 * queued completions. Cancel works by moving a counter that each Job is compared with.
 */
#include "platform/services/RemoteConfig.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace rb {

namespace {

// Created, read and reset without a lock, so instance, existing and Close belong on one thread.
std::unique_ptr<RemoteConfig> g_instance;
std::once_flag g_curlInit;

// curl_global_init has to run before the first transfer and should not race with itself, hence the
// once flag. Later calls cost nothing, so FetchAsync can call this each time.
void InitCurl() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

struct Transfer {
    std::string body;
    bool tooLarge = false;
};

// Returning fewer bytes than were offered makes curl end the transfer with a write error, so
// tooLarge is what tells Perform the real cause. With 65000 bytes held, a chunk of 1000 would make
// 66000, above the limit of 65536, and is refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > RemoteConfig::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// Strings as they stand; integers and everything else as JSON text, for the game to judge.
std::string ValueText(const nlohmann::json& v) {
    // dump() on a string would keep the quotes and escapes, so strings are taken out directly. The
    // number 5 becomes the text 5, and an array of 1 and 2 becomes [1,2].
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

const char* ToString(FetchTaskStatus s) {
    switch (s) {
        case FetchTaskStatus::Completed:
            return "completed";
        case FetchTaskStatus::Failed:
            return "failed";
        case FetchTaskStatus::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enum, since every enumerator returns above. The same
    // holds for the other two overloads.
    return "?";
}

const char* ToString(LastFetchStatus s) {
    switch (s) {
        case LastFetchStatus::NoFetchYet:
            return "no fetch yet";
        case LastFetchStatus::Success:
            return "success";
        case LastFetchStatus::Failure:
            return "failure";
        case LastFetchStatus::Pending:
            return "pending";
    }
    return "?";
}

const char* ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableNotConfigured:
            return "UnavailableNotConfigured";
        case DependencyStatus::UnavailableInvalidUrl:
            return "UnavailableInvalidUrl";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

RemoteConfig::RemoteConfig() = default;

// The order matters. Cancel first makes every queued and running Job stale, so the worker drains
// the queue quickly, still fulfilling each promise, and then sees stop_ with no jobs left. The
// join must finish before the members go, because the worker uses them until its last step.
RemoteConfig::~RemoteConfig() {
    Cancel();
    {
        std::lock_guard lock(jobsMutex_);
        stop_ = true;
    }
    jobsCv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

RemoteConfig& RemoteConfig::instance() {
    if (!g_instance) g_instance = std::make_unique<RemoteConfig>();
    return *g_instance;
}

RemoteConfig* RemoteConfig::existing() {
    return g_instance.get();
}

void RemoteConfig::Close() {
    g_instance.reset();
}

void RemoteConfig::SetDefaults(Values defaults) {
    std::lock_guard lock(stateMutex_);
    defaults_ = std::move(defaults);
}

// Returns a copy, since Activate may replace the map afterwards. An active value that is an empty
// string still wins over the default; only a missing key falls through.
std::string RemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(stateMutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::lock_guard lock(stateMutex_);
    std::set<std::string> keys;
    for (auto& [k, v] : active_) keys.insert(k);
    for (auto& [k, v] : defaults_) keys.insert(k);
    return {keys.begin(), keys.end()};
}

FetchInfo RemoteConfig::Info() const {
    std::lock_guard lock(stateMutex_);
    return info_;
}

// Replaces the active set as a whole rather than merging, so a key the server has dropped falls
// back to its default. A second call returns false until another fetch succeeds.
bool RemoteConfig::Activate() {
    std::lock_guard lock(stateMutex_);
    if (!fetchedNew_) return false;
    active_ = fetched_;
    fetchedNew_ = false;
    return true;
}

// The overrides have no lock. The worker never reads them, because FetchAsync copies the URL and
// timeout into the Job; set them on the thread that starts fetches.
void RemoteConfig::SetUrlOverride(std::optional<std::string> url) {
    urlOverride_ = std::move(url);
}
void RemoteConfig::SetTimeoutOverride(std::optional<int> milliseconds) {
    timeoutOverride_ = milliseconds;
}

std::string RemoteConfig::Url() const {
    if (urlOverride_) return *urlOverride_;
    return KeyValueStore::instance().GetString(kUrlKey, "");
}

// The override and the stored setting pass the same range check: 120000 is kept, while 0 and
// 120001 both become the default. Zero must not get through, because curl takes a zero timeout as
// no limit.
int RemoteConfig::TimeoutMs() const {
    int ms = timeoutOverride_ ? *timeoutOverride_
                              : KeyValueStore::instance().GetInt(kTimeoutKey, kDefaultTimeoutMs);
    // A fetch that never ends would keep the worker (and quitting) waiting.
    if (ms <= 0 || ms > 120000) {
        LogWarning("remote config: timeout ", ms, " ms is out of range; using ", kDefaultTimeoutMs, " ms");
        return kDefaultTimeoutMs;
    }
    return ms;
}

// Works by cutting the text, so it also handles URLs that IsAllowedUrl refuses. For
// "u:p@host/a?k=1" the authority is "u:p@host", cut after its last '@' to "host"; the path "/a" is
// kept and the query shrinks to a marker, giving "host/a?...". The last '@' is used so that a
// password containing one is dropped entirely. A fragment vanishes without a marker.
std::string RemoteConfig::RedactUrl(std::string_view url) {
    std::string out;
    std::string_view rest = url;
    if (auto p = url.find("://"); p != std::string_view::npos) {
        out = std::string(url.substr(0, p + 3));
        rest = url.substr(p + 3);
    }
    size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    out += authority;
    std::string_view tail = rest.substr(authorityEnd);
    size_t pathEnd = std::min(tail.find_first_of("?#"), tail.size());
    out += tail.substr(0, pathEnd);
    if (pathEnd < tail.size() && tail[pathEnd] == '?') out += "?...";  // a query can carry a token too
    return out;
}

// The prefix test limits the scheme, the loop refuses spaces and control characters, and curl's
// own parser then has to find a non-empty host. Using curl for that last step keeps the check in
// line with the library that will do the fetch.
bool RemoteConfig::IsAllowedUrl(std::string_view url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    CURLU* h = curl_url();
    if (!h) return false;
    bool ok = false;
    std::string text(url);
    if (curl_url_set(h, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) ok = true;
        curl_free(host);
    }
    curl_url_cleanup(h);
    return ok;
}

std::string RemoteConfig::FormatUtc(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // gmtime_r fills the caller's tm, whereas gmtime shares one static buffer between threads.
    gmtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

DependencyStatus RemoteConfig::CurrentDependencyStatus() const {
    std::string url = Url();
    if (url.empty()) return DependencyStatus::UnavailableNotConfigured;
    if (!IsAllowedUrl(url)) return DependencyStatus::UnavailableInvalidUrl;
    return DependencyStatus::Available;
}

// The status is settled now and only delivered later, so a URL changed before the next
// DispatchCompletions does not alter the answer.
void RemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> onAnswer) {
    DependencyStatus status = CurrentDependencyStatus();
    Post([status, onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(status);
    });
}

void RemoteConfig::Post(std::function<void()> fn) {
    std::lock_guard lock(readyMutex_);
    ready_.push_back(std::move(fn));
}

// The queue is swapped out so that callbacks run without readyMutex_; one that starts a new fetch
// would otherwise lock it twice. Completions queued meanwhile wait for the next call: if two are
// queued and the first adds a third, this returns 2.
int RemoteConfig::DispatchCompletions() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(readyMutex_);
        batch.swap(ready_);
    }
    int n = 0;
    for (auto& fn : batch) {
        fn();
        ++n;
    }
    return n;
}

bool RemoteConfig::WaitForIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(jobsMutex_);
    return idleCv_.wait_for(lock, limit, [this] { return busy_ == 0; });
}

// Jobs remember the counter from when they were queued. With the counter at 0, Cancel makes it 1
// and all jobs marked 0 are stale, while a fetch started afterwards is marked 1 and runs normally.
void RemoteConfig::Cancel() {
    generation_.fetch_add(1);
}

std::shared_future<FetchTask> RemoteConfig::FetchAsync(FetchCallback onComplete,
                                                       std::chrono::seconds cacheExpiration) {
    auto promise = std::make_shared<std::promise<FetchTask>>();
    std::shared_future<FetchTask> future = promise->get_future().share();

    // Answers that need no network are queued at once, like any other completion.
    auto finishNow = [&](FetchTask task) {
        // Two of the callers below hold stateMutex_ here, and Post takes readyMutex_ inside it. No
        // code takes the two in the opposite order, which must stay so to avoid a deadlock.
        Post([task, onComplete = std::move(onComplete)] {
            if (task.status != FetchTaskStatus::Completed) LogWarning("remote config: ", task.detail);
            if (onComplete) onComplete(task);
        });
        promise->set_value(std::move(task));
        return future;
    };

    auto now = std::chrono::system_clock::now();
    {
        std::lock_guard lock(stateMutex_);
        // With the default of 12 hours, a fetch that succeeded at 08:00 answers until just before
        // 20:00. A later failure or a pending fetch changes lastFetchStatus and so turns this
        // shortcut off.
        if (cacheExpiration.count() > 0 && info_.lastFetchStatus == LastFetchStatus::Success &&
            now - info_.fetchTime < cacheExpiration)
            return finishNow({FetchTaskStatus::Completed, "served from the last fetch"});
        // Applies even when cacheExpiration is zero: asking for fresh values does not lift the
        // server's wait.
        if (now < info_.throttledEndTime) {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            return finishNow({FetchTaskStatus::Failed,
                              "throttled by the server until " + FormatUtc(info_.throttledEndTime)});
        }
    }

    std::string url = Url();
    std::string failure;
    if (url.empty())
        failure = "no URL is set (store key \"" + std::string(kUrlKey) + "\")";
    else if (!IsAllowedUrl(url))
        failure = "refusing '" + RedactUrl(url) + "': only http and https URLs are fetched";
    if (!failure.empty()) {
        {
            std::lock_guard lock(stateMutex_);
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
        }
        return finishNow({FetchTaskStatus::Failed, failure});
    }

    Job job;
    job.url = std::move(url);
    job.timeoutMs = TimeoutMs();
    job.noCache = cacheExpiration.count() <= 0;
    job.generation = generation_.load();
    job.onComplete = std::move(onComplete);
    job.promise = promise;

    // Done before the worker can start, so curl is ready when Perform first uses it.
    InitCurl();
    {
        std::lock_guard lock(stateMutex_);
        // Must precede the queueing below; otherwise a quick worker could finish first and Pending
        // would overwrite its result.
        info_.lastFetchStatus = LastFetchStatus::Pending;
    }
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
        // Raised under the same lock as the push and lowered only at the end of Finish, so a Job
        // already taken from the queue still counts as busy.
        ++busy_;
        // The thread starts with the first fetch that needs the network, and later fetches reuse
        // it.
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    }
    jobsCv_.notify_one();
    return future;
}

void RemoteConfig::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsCv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to answer
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without jobsMutex_, so FetchAsync can queue more work during a slow transfer.
        Outcome outcome = Perform(job);
        Finish(job, std::move(outcome));
    }
}

RemoteConfig::Outcome RemoteConfig::Perform(const Job& job) {
    Outcome out;
    auto cancelled = [&] { return generation_.load() != job.generation; };
    // A Job cancelled while it waited ends here without touching the network.
    if (cancelled()) {
        out.task = {FetchTaskStatus::Cancelled, "fetch cancelled"};
        out.reason = FetchFailureReason::Error;
        return out;
    }
    // Every message below names the server through this redacted form, because the details end up
    // in the log.
    std::string where = RedactUrl(job.url);

    CURL* easy = curl_easy_init();
    // The multi interface lets the loop below keep control between steps; curl_easy_perform would
    // block until the transfer ended.
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        out.task = {FetchTaskStatus::Failed, "could not start a transfer"};
        out.reason = FetchFailureReason::Error;
        return out;
    }

    Transfer transfer;
    bool https = StartsWithNoCase(job.url, "https://");
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: application/json");
    if (job.noCache) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A fetch begun over https may not be redirected down to http, while one begun over http may
    // move up to https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
#else
    // Older libcurl has only these bit masks. The casts matter because curl_easy_setopt is
    // variadic and reads a long.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS,
                     static_cast<long>(https ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    // Stops early when the server announces a size above the limit; OnBody counts what really
    // arrives, for answers sent without a length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // curl keeps only the pointer, so the list must outlive the transfer and is freed after the
    // handle.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Ragbrawl");
    curl_multi_add_handle(multi, easy);

    // Short polls so that Cancel (and quitting) never waits on the network.
    bool wasCancelled = false;
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running) {
        if (cancelled()) {
            wasCancelled = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            running = 0;
            break;
        }
        // Returns sooner when the socket has activity; with none, the loop is back at the cancel
        // check after about 50 ms.
        if (running) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    if (!wasCancelled && result == CURLE_OK) {
        // curl_multi_perform reports only trouble with the multi handle itself. A refused
        // connection or a timeout shows up only in this message queue, so without reading it
        // result would stay CURLE_OK.
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    }
    long status = 0;
    curl_off_t retryAfter = 0;
    // Both values live in the easy handle and have to be read before its cleanup.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retryAfter);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);

    // The reason for every failure below, apart from a 429, which sets Throttled.
    out.reason = FetchFailureReason::Error;
    if (wasCancelled) {
        out.task = {FetchTaskStatus::Cancelled, "fetch from " + where + " cancelled"};
        return out;
    }
    // Tested before the general curl error, since a transfer stopped by OnBody would otherwise be
    // reported as a plain write failure.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        out.task = {FetchTaskStatus::Failed,
                    "answer from " + where + " is larger than " + std::to_string(kMaxBodyBytes) + " bytes"};
        return out;
    }
    if (result != CURLE_OK) {
        // curl's own message only: its error buffer may quote the URL.
        out.task = {FetchTaskStatus::Failed,
                    "fetch from " + where + " failed: " + curl_easy_strerror(result)};
        return out;
    }
    if (status == 429) {
        out.reason = FetchFailureReason::Throttled;
        // retryAfter is 0 when the server sent no usable header, which gives the default of 60
        // seconds. Longer waits are capped at one day: 200000 seconds becomes 86400.
        out.retryAfter = retryAfter > 0 ? std::chrono::seconds(std::min<curl_off_t>(retryAfter, 24 * 3600))
                                        : kDefaultThrottle;
        out.task = {FetchTaskStatus::Failed, "server " + where + " asks to wait (HTTP 429)"};
        return out;
    }
    if (status < 200 || status >= 300) {
        out.task = {FetchTaskStatus::Failed, "server " + where + " answered HTTP " + std::to_string(status)};
        return out;
    }

    bool tooDeep = false;
    auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    // The final false makes a syntax error come back as a discarded value instead of an exception,
    // which would escape the worker thread and end the program.
    nlohmann::json doc = nlohmann::json::parse(transfer.body, limitDepth, false);
    // Has to be checked first: the callback drops the parts it rejects, so what remains could
    // still pass as a valid object with values missing.
    if (tooDeep) {
        out.task = {FetchTaskStatus::Failed, "answer from " + where + " is nested too deeply"};
        return out;
    }
    // An empty body also ends here, so a 204 answer counts as a failure although its status
    // passed.
    if (doc.is_discarded() || !doc.is_object()) {
        out.task = {FetchTaskStatus::Failed, "answer from " + where + " is not a JSON object"};
        return out;
    }
    Values values;
    for (auto& [key, value] : doc.items()) values[key] = ValueText(value);
    // Set on this path only; Finish takes the presence of values as the sign of success.
    out.values = std::move(values);
    out.reason = FetchFailureReason::None;
    out.task = {FetchTaskStatus::Completed, {}};
    return out;
}

void RemoteConfig::Finish(Job& job, Outcome outcome) {
    bool morePending = false;
    {
        // Read and released before stateMutex_ is taken, so the two locks are never held together.
        std::lock_guard lock(jobsMutex_);
        morePending = !jobs_.empty();
    }
    {
        std::lock_guard lock(stateMutex_);
        auto now = std::chrono::system_clock::now();
        if (outcome.values) {
            fetched_ = std::move(*outcome.values);
            fetchedNew_ = true;
            info_.fetchTime = now;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::None;
        } else {
            // A failure leaves fetched_ and fetchTime alone, so values from an earlier fetch can
            // still be activated. A cancelled fetch is recorded as a Failure too.
            if (outcome.reason == FetchFailureReason::Throttled)
                info_.throttledEndTime = now + outcome.retryAfter;
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = outcome.reason;
        }
        if (morePending) info_.lastFetchStatus = LastFetchStatus::Pending;
    }
    FetchTask task = outcome.task;
    Post([task, onComplete = std::move(job.onComplete)] {
        if (task.status != FetchTaskStatus::Completed) LogWarning("remote config: ", task.detail);
        if (onComplete) onComplete(task);
    });
    // The completion is queued before the future becomes ready, so a thread woken by the future
    // can dispatch at once and find it.
    job.promise->set_value(std::move(outcome.task));
    {
        std::lock_guard lock(jobsMutex_);
        // Lowered last, so when WaitForIdle returns true each finished fetch has its completion
        // queued and its future ready.
        --busy_;
    }
    idleCv_.notify_all();
}

}  // namespace rb
