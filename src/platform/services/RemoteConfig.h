#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rb {

// How one fetch call ended.
enum class FetchTaskStatus { Completed, Failed, Cancelled };

// The outcome of the latest fetch call, as the service remembers it.
enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };

// Whether the service can work at all: it needs an http(s) URL to fetch from.
enum class DependencyStatus { Available, UnavailableNotConfigured, UnavailableInvalidUrl, UnavailableOther };

const char* ToString(FetchTaskStatus s);
const char* ToString(LastFetchStatus s);
const char* ToString(DependencyStatus s);

struct FetchTask {
    FetchTaskStatus status = FetchTaskStatus::Failed;
    std::string detail;  // why it failed; never holds the URL's credentials
};

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    std::chrono::system_clock::time_point throttledEndTime{};
    std::chrono::system_clock::time_point fetchTime{};  // of the last successful fetch
};

// Remote configuration: a small JSON object document fetched over HTTP(S) from a URL that is a
// setting. Fetches run on one worker thread; their completions are queued and handed to the game
// on the main thread by DispatchCompletions, so game code stays single-threaded.
//
// Values read as text: a JSON string as it stands, an integer in decimal, anything else as its
// JSON text. Fetched values become visible only after Activate; until then the defaults are read.
class RemoteConfig {
  public:
    using Values = std::map<std::string, std::string>;
    using FetchCallback = std::function<void(const FetchTask&)>;

    static constexpr const char* kUrlKey = "RemoteConfigUrl";
    static constexpr const char* kTimeoutKey = "RemoteConfigTimeoutMs";
    static constexpr int kDefaultTimeoutMs = 5000;
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr int kMaxDepth = 16;
    static constexpr std::chrono::seconds kDefaultCacheExpiration = std::chrono::hours(12);
    static constexpr std::chrono::seconds kDefaultThrottle = std::chrono::seconds(60);

    RemoteConfig();
    ~RemoteConfig();  // cancels what runs and joins the worker
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The service the game uses, made on first use.
    static RemoteConfig& instance();
    static RemoteConfig* existing();
    // Cancels any fetch, joins the worker and drops undelivered completions. Call on quit.
    static void Close();

    void SetDefaults(Values defaults);
    // Starts a fetch. A successful fetch younger than cacheExpiration is reused without going to
    // the network; zero accepts no cached values. onComplete runs on the thread that calls
    // DispatchCompletions; the future is ready at the same moment the completion is queued.
    std::shared_future<FetchTask> FetchAsync(FetchCallback onComplete,
                                             std::chrono::seconds cacheExpiration = kDefaultCacheExpiration);
    // Makes the last fetched values active; false when there was nothing new to activate.
    bool Activate();
    // The active value, else the default, else empty.
    std::string GetValue(const std::string& key) const;
    // Keys of the active values and of the defaults, sorted.
    std::vector<std::string> Keys() const;
    FetchInfo Info() const;

    // Answers on the dispatching thread, like a fetch completion.
    void CheckDependencies(std::function<void(DependencyStatus)> onAnswer);

    // Cancels the running fetch and any waiting ones; their completions report Cancelled.
    void Cancel();
    // Runs the queued completions on the calling thread; returns how many ran.
    int DispatchCompletions();
    // Blocks until no fetch is waiting or running (tests); false if the limit passed first.
    bool WaitForIdle(std::chrono::milliseconds limit);

    // Overrides of the stored settings (the command line); nullopt goes back to the store.
    void SetUrlOverride(std::optional<std::string> url);
    void SetTimeoutOverride(std::optional<int> milliseconds);
    std::string Url() const;
    int TimeoutMs() const;

    // The URL without user, password, query and fragment, fit for a log line.
    static std::string RedactUrl(std::string_view url);
    // "2024-05-01 12:00:00 UTC".
    static std::string FormatUtc(std::chrono::system_clock::time_point t);
    // Only http and https URLs are fetched.
    static bool IsAllowedUrl(std::string_view url);

  private:
    struct Job {
        std::string url;
        long timeoutMs = kDefaultTimeoutMs;
        bool noCache = true;
        unsigned generation = 0;  // cancelled once Cancel moves the counter past it
        FetchCallback onComplete;
        std::shared_ptr<std::promise<FetchTask>> promise;
    };
    struct Outcome {
        FetchTask task;
        FetchFailureReason reason = FetchFailureReason::None;
        std::chrono::seconds retryAfter{0};
        std::optional<Values> values;
    };

    void WorkerLoop();
    Outcome Perform(const Job& job);
    void Finish(Job& job, Outcome outcome);
    void Post(std::function<void()> fn);
    DependencyStatus CurrentDependencyStatus() const;

    // Worker and its jobs.
    mutable std::mutex jobsMutex_;
    std::condition_variable jobsCv_;
    std::condition_variable idleCv_;
    std::deque<Job> jobs_;
    int busy_ = 0;  // jobs waiting or running
    bool stop_ = false;
    std::atomic<unsigned> generation_{0};
    std::thread worker_;

    // Values and status, written by the worker and read on the main thread.
    mutable std::mutex stateMutex_;
    Values defaults_;
    Values active_;
    Values fetched_;
    bool fetchedNew_ = false;
    FetchInfo info_;

    // Completions waiting for the main thread.
    std::mutex readyMutex_;
    std::deque<std::function<void()>> ready_;

    std::optional<std::string> urlOverride_;
    std::optional<int> timeoutOverride_;
};

}  // namespace rb
