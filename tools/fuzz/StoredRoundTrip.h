#pragma once
// What every stored value's reader must keep, shared by the fuzzers: a value read back from the text
// it writes is the same value, and a list splits and joins back to the same text.
#include <string>
#include <string_view>

#include "progress/HeroData.h"
#include "progress/StoredValue.h"

namespace rb::fuzz {

inline void Require(bool ok) {
    if (!ok) __builtin_trap();
}

inline void CheckStoredRoundTrip(std::string_view text) {
    for (const auto& entry : stored::SplitList(text)) {
        if (auto s = LevelStar::Parse(entry)) Require(LevelStar::Parse(s->ToString()) == s);
        if (auto u = UnlockWorldData::Parse(entry)) Require(UnlockWorldData::Parse(u->ToString()) == u);
        if (auto h = HeroData::Parse(entry))
            Require(HeroData::Parse(h->ToString())->ToString() == h->ToString());
        if (auto d = Date::Parse(entry)) {
            Require(d->Valid() && Date::Parse(d->ToString()) == d);
            Require(Date::FromDaysSinceEpoch(d->DaysSinceEpoch()) == *d);
        }
        if (auto b = DailyBonus::Parse(entry)) Require(DailyBonus::Parse(b->ToString()) == b);
        if (auto n = stored::ParseInt(entry)) Require(stored::ParseInt(std::to_string(*n)) == n);
        for (size_t count : {2u, 3u, 4u}) (void)stored::ParseRecord(entry, count);
    }
    Require(stored::JoinList(stored::SplitList(text)) == text);
}

}  // namespace rb::fuzz
