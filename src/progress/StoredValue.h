#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

// The text forms of saved progress: lists are entries joined by "-", records are decimal fields
// joined by ":", dates are day:month:year without leading zeros. Every parser here returns none
// for text it cannot read; none of them throws.
namespace stored {

// A whole decimal number with an optional leading "-", nothing else around it.
std::optional<int> ParseInt(std::string_view text);
// Amounts (coins, counts, levels) are worked out in 64 bits and stored clamped into
// least..most, so that they stop at the edge instead of wrapping round.
int Saturate(long long value, int least = 0, int most = 2147483647);
// a + b, stopping at the edges of int.
int SaturatingAdd(int a, long long b, int least = 0, int most = 2147483647);
// The entries between "-" separators, empty ones included.
std::vector<std::string> SplitList(std::string_view text);
std::string JoinList(const std::vector<std::string>& entries);
// Exactly `count` non-negative decimal fields joined by ":". Negative numbers cannot be part of a
// record, since their "-" would split the list that holds it. A field of digits too large for an
// int reads as the largest int, so that a level at the top is kept rather than lost.
std::optional<std::vector<int>> ParseRecord(std::string_view text, size_t count);

}  // namespace stored

struct Date {
    int day = 18;
    int month = 12;
    int year = 1995;
    constexpr bool operator==(const Date&) const = default;
    constexpr auto operator<=>(const Date&) const = default;

    // A real calendar day (31:2:2024 is not one); years 1 to 9999.
    bool Valid() const;
    // Days since 1 January 1970; valid dates only.
    long DaysSinceEpoch() const;
    static Date FromDaysSinceEpoch(long days);
    static Date Default() { return {}; }  // 18:12:1995, the stored default of every date key
    static std::optional<Date> Parse(std::string_view text);
    std::string ToString() const;
};

struct LevelStar {
    int world = 0;
    int level = 0;
    int star = 0;
    constexpr bool operator==(const LevelStar&) const = default;
    static std::optional<LevelStar> Parse(std::string_view text);
    std::string ToString() const;
};

struct UnlockWorldData {
    int world = 0;
    int level = 0;
    constexpr bool operator==(const UnlockWorldData&) const = default;
    static std::optional<UnlockWorldData> Parse(std::string_view text);
    std::string ToString() const;
};

// The daily reward's stored state: the day it was last taken and the index (0 to 4) of the next.
struct DailyBonus {
    Date date;
    int day = 0;
    constexpr bool operator==(const DailyBonus&) const = default;
    static std::optional<DailyBonus> Parse(std::string_view text);
    std::string ToString() const;
};

}  // namespace rb
