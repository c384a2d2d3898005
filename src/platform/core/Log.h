/*
 * Offers logging calls that take any number of streamable values and join them into one string for
 * log::Write. Append peels off one value per call until the empty overload ends the recursion.
 */
#pragma once
#include <sstream>
#include <string>

namespace rb {

// The order matters, because levels are compared as numbers: Silent is above Error, so it stops
// all four kinds from being printed.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };

namespace log {
void SetLevel(LogLevel level);
LogLevel Level();
void Write(LogLevel level, const std::string& message);
// Tests read what was logged to check that bad input was reported.
void SetCapture(bool on);
std::string Captured();
void ClearCaptured();
}  // namespace log

namespace detail {
inline void Append(std::ostringstream&) {}
template <class T, class... Rest>
void Append(std::ostringstream& os, const T& v, const Rest&... rest) {
    os << v;
    Append(os, rest...);
}
template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream os;
    Append(os, args...);
    return os.str();
}
}  // namespace detail

template <class... Args>
void LogDebug(const Args&... a) {
    // Tested before Concat, so a disabled debug message costs no formatting, but it never reaches
    // the capture either.
    if (log::Level() <= LogLevel::Debug) log::Write(LogLevel::Debug, detail::Concat(a...));
}
template <class... Args>
void LogInfo(const Args&... a) {
    log::Write(LogLevel::Info, detail::Concat(a...));
}
template <class... Args>
void LogWarning(const Args&... a) {
    log::Write(LogLevel::Warning, detail::Concat(a...));
}
template <class... Args>
void LogError(const Args&... a) {
    log::Write(LogLevel::Error, detail::Concat(a...));
}

}  // namespace rb
