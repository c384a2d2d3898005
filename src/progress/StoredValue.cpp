/*
 * Converts saved progress between text and values, and does the clamped arithmetic for amounts.
 * ParseRecord splits and checks the fields for dates, level stars, unlocked worlds and the daily
 * bonus; Date and DailyBonus then add range checks of their own. ToString writes the fields in the
 * order Parse expects, so the two must change together.
 */
#include "progress/StoredValue.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace rb {

namespace stored {

std::optional<int> ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars accepts a leading "-" but not "+", which is what the store writes.
    int out = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12a" stops after the 2 and is refused. A number beyond int
    // gives none here, unlike in ParseField.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return out;
}

// least must not be above most, as std::clamp requires. The cast loses nothing because both bounds
// are ints.
int Saturate(long long value, int least, int most) {
    return static_cast<int>(std::clamp<long long>(value, least, most));
}

int SaturatingAdd(int a, long long b, int least, int most) {
    // b is at most 2^63 - 1 away from zero; halve the risk by clamping it into a range where the
    // sum cannot leave 64 bits.
    b = std::clamp<long long>(b, -(1LL << 40), 1LL << 40);
    // With the default bounds, 2147483647 + 1 is 2147483648 in 64 bits and comes back as
    // 2147483647.
    return Saturate(static_cast<long long>(a) + b, least, most);
}

namespace {
// Digits only, any length: beyond int reads as INT_MAX.
std::optional<int> ParseField(std::string_view piece) {
    // from_chars would take a leading "-", so the digits are checked first. That also means an
    // out-of-range result below can only be a number too large, not too small.
    if (piece.empty() ||
        !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int out = 0;
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    if (ec == std::errc::result_out_of_range) return INT_MAX;
    if (ec != std::errc() || p != piece.data() + piece.size()) return std::nullopt;
    return out;
}
}  // namespace

// Empty text gives one empty entry, not an empty list, and "a--b" gives "a", "" and "b". After a
// trailing "-" start equals the text's size, which substr accepts, returning an empty piece.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t dash = text.find('-', start);
        out.emplace_back(text.substr(start, dash == std::string_view::npos ? dash : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return out;
}

std::string JoinList(const std::vector<std::string>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += '-';
        out += entries[i];
    }
    return out;
}

std::optional<std::vector<int>> ParseRecord(std::string_view text, size_t count) {
    std::vector<int> fields;
    size_t start = 0;
    while (true) {
        size_t colon = text.find(':', start);
        std::string_view piece = text.substr(start, colon == std::string_view::npos ? colon : colon - start);
        auto v = ParseField(piece);
        // With count 3, "1:2:3:4" is refused here at its fourth field, and "1:2" by the size check
        // after the loop.
        if (!v || fields.size() == count) return std::nullopt;
        fields.push_back(*v);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (fields.size() != count) return std::nullopt;
    return fields;
}

}  // namespace stored

namespace {
bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysInMonth(int y, int m) {
    static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDaysInMonth[m - 1];
}
}  // namespace

// The month is tested before DaysInMonth runs, because that indexes a table of twelve with month -
// 1.
bool Date::Valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Civil-from-days and days-from-civil after Howard Hinnant's well-known algorithms.
long Date::DaysSinceEpoch() const {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before. For 1 January 1970, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 = 0.
    long y = year - (month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long mp = (month + 9) % 12;
    long doy = (153 * mp + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date Date::FromDaysSinceEpoch(long z) {
    z += 719468;
    // C++ division rounds towards zero, so negative values are shifted first to land in the era
    // below; doe then stays within 0 to 146096.
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {d, m, static_cast<int>(y + (m <= 2 ? 1 : 0))};
}

std::optional<Date> Date::Parse(std::string_view text) {
    auto f = stored::ParseRecord(text, 3);
    if (!f) return std::nullopt;
    Date d{(*f)[0], (*f)[1], (*f)[2]};
    // This also catches oversized fields, which ParseRecord has turned into the largest int.
    if (!d.Valid()) return std::nullopt;
    return d;
}

std::string Date::ToString() const {
    return std::to_string(day) + ":" + std::to_string(month) + ":" + std::to_string(year);
}

std::optional<LevelStar> LevelStar::Parse(std::string_view text) {
    auto f = stored::ParseRecord(text, 3);
    if (!f) return std::nullopt;
    // No range check here: three readable fields are enough, whatever world, level or star they
    // name.
    return LevelStar{(*f)[0], (*f)[1], (*f)[2]};
}

std::string LevelStar::ToString() const {
    return std::to_string(world) + ":" + std::to_string(level) + ":" + std::to_string(star);
}

std::optional<UnlockWorldData> UnlockWorldData::Parse(std::string_view text) {
    auto f = stored::ParseRecord(text, 2);
    if (!f) return std::nullopt;
    return UnlockWorldData{(*f)[0], (*f)[1]};
}

std::string UnlockWorldData::ToString() const {
    return std::to_string(world) + ":" + std::to_string(level);
}

std::optional<DailyBonus> DailyBonus::Parse(std::string_view text) {
    auto f = stored::ParseRecord(text, 4);
    if (!f) return std::nullopt;
    DailyBonus b{{(*f)[0], (*f)[1], (*f)[2]}, (*f)[3]};
    // day needs only an upper bound, since ParseRecord yields no negative fields.
    if (!b.date.Valid() || b.day > 4) return std::nullopt;
    return b;
}

std::string DailyBonus::ToString() const {
    return date.ToString() + ":" + std::to_string(day);
}

}  // namespace rb
