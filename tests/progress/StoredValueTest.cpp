#include <gtest/gtest.h>

#include "progress/HeroData.h"
#include "progress/StoredValue.h"

using namespace rb;

TEST(StoredValue, Records) {
    struct Case {
        const char* text;
        size_t fields;
        std::optional<std::vector<int>> parsed;
    };
    const Case cases[] = {
        {"0:2:3", 3, std::vector<int>{0, 2, 3}},
        {"12:0", 2, std::vector<int>{12, 0}},
        {"a:b", 2, std::nullopt},
        {"1:2", 3, std::nullopt},      // too few
        {"1:2:3:4", 3, std::nullopt},  // too many
        {"1::3", 3, std::nullopt},
        {"1:+2:3", 3, std::nullopt},
        {" 1:2:3", 3, std::nullopt},
        {"1:99999999999:3", 3, std::vector<int>{1, 2147483647, 3}},  // beyond int: the top, not lost
        {"", 1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(stored::ParseRecord(c.text, c.fields), c.parsed) << c.text;
}

TEST(StoredValue, ListsSplitAtDashes) {
    EXPECT_EQ(stored::SplitList("0:0:0-0:2:3"), (std::vector<std::string>{"0:0:0", "0:2:3"}));
    EXPECT_EQ(stored::SplitList("-"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(stored::SplitList(""), std::vector<std::string>{""});
    EXPECT_EQ(stored::JoinList({"1", "2", "3"}), "1-2-3");
    EXPECT_EQ(stored::JoinList({}), "");
}

TEST(StoredValue, Dates) {
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"18:12:1995", Date{18, 12, 1995}}, {"29:2:2024", Date{29, 2, 2024}}, {"29:2:2023", std::nullopt},
        {"31:2:2024", std::nullopt},        {"31:4:2024", std::nullopt},      {"0:1:2024", std::nullopt},
        {"1:13:2024", std::nullopt},        {"29:2:1900", std::nullopt},  // not a leap year
        {"29:2:2000", Date{29, 2, 2000}},   {"x:y:z", std::nullopt},          {"1:1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Date::Parse(c.text), c.date) << c.text;
    EXPECT_EQ((Date{5, 3, 2026}).ToString(), "5:3:2026");  // no leading zeros
    for (long d : {-1L, 0L, 9477L, 20000L, 2932896L})
        EXPECT_EQ(Date::FromDaysSinceEpoch(d).DaysSinceEpoch(), d);
    EXPECT_EQ((Date{1, 1, 1970}).DaysSinceEpoch(), 0);
    EXPECT_EQ((Date{1, 3, 2024}).DaysSinceEpoch() - (Date{28, 2, 2024}).DaysSinceEpoch(), 2);
}

TEST(StoredValue, RecordsRoundTrip) {
    EXPECT_EQ(LevelStar::Parse("3:14:2"), (LevelStar{3, 14, 2}));
    EXPECT_EQ((LevelStar{3, 14, 2}).ToString(), "3:14:2");
    EXPECT_EQ(UnlockWorldData::Parse("1:4"), (UnlockWorldData{1, 4}));
    EXPECT_EQ(DailyBonus::Parse("18:12:1995:0"), (DailyBonus{{18, 12, 1995}, 0}));
    EXPECT_FALSE(DailyBonus::Parse("18:12:1995:5"));  // day index 0 to 4
    auto hero = HeroData::Parse("3:2:1");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->ToString(), "3:2:1");
    EXPECT_FALSE(HeroData::Parse("3:2"));
}
