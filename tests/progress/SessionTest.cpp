// The start weapon pass: which matches the fighter select's start weapon may be handed to.
#include <gtest/gtest.h>

#include "progress/Session.h"

using namespace rb;

namespace {
using Kind = StartWeaponPass::Kind;
// -1 stands for "no world" and "no level" in the endless rows below.
constexpr int kNormal = 0, kEndless = 1;
}  // namespace

TEST(SessionTest, AStartWeaponPassCoversOnlyWhatItWasGivenFor) {
    struct Case {
        const char* name;
        // In order: kind, weapon, hero, mode, world, level. A paid pass is tied to its level and
        // not to a hero; a free one is tied to its hero and ignores the level, so a pass noted for
        // level 0 of world 0 still holds in world 1, level 5.
        StartWeaponPass pass;
        int requested;  // the request's start weapon
        // Goes into request.startWeaponPaid. It ends a Try pass but not a paid or free one.
        bool handedBefore;
        int mode, world, level, hero;
        bool allowed;
    } cases[] = {
        {"paid, its level", {Kind::Paid, 2, -1, kNormal, 0, 3}, 2, true, kNormal, 0, 3, 1, true},
        {"paid, another level", {Kind::Paid, 2, -1, kNormal, 0, 3}, 2, false, kNormal, 0, 4, -1, false},
        {"paid, the endless run", {Kind::Paid, 2, -1, kNormal, 0, 3}, 2, false, kEndless, -1, -1, -1, false},
        {"free, its hero anywhere", {Kind::Free, 1, 3, kNormal, 0, 0}, 1, true, kNormal, 1, 5, 3, true},
        {"free, another hero", {Kind::Free, 1, 3, kNormal, 0, 0}, 1, false, kNormal, 0, 0, 2, false},
        {"try, first match", {Kind::Try, 0, -1, kEndless, -1, -1}, 0, false, kEndless, -1, -1, -1, true},
        {"try, already handed out",
         {Kind::Try, 0, -1, kEndless, -1, -1},
         0,
         true,
         kEndless,
         -1,
         -1,
         -1,
         false},
        {"another weapon chosen since",
         {Kind::Paid, 2, -1, kNormal, 0, 3},
         3,
         false,
         kNormal,
         0,
         3,
         -1,
         false},
        {"no weapon chosen", {Kind::Paid, 2, -1, kNormal, 0, 3}, -1, false, kNormal, 0, 3, -1, false},
        {"no pass", {}, 2, false, kNormal, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each row, so nothing carries over from the one before.
        Session s;
        s.startWeaponPass = c.pass;
        s.request.startWeapon = c.requested;
        s.request.startWeaponPaid = c.handedBefore;
        EXPECT_EQ(s.StartWeaponAllowed(c.mode, c.world, c.level, c.hero), c.allowed);
    }
}

TEST(SessionTest, HandingOutUsesUpATryButKeepsAPaidPass) {
    Session s;
    s.request.startWeapon = 4;
    s.startWeaponPass = {Kind::Try, 4, -1, kNormal, 1, 2};
    s.StartWeaponHandedOut();
    EXPECT_TRUE(s.request.startWeaponPaid);
    EXPECT_EQ(s.startWeaponPass.kind, Kind::None);
    // Refused for the very match the pass was made for, because the try is used up.
    EXPECT_FALSE(s.StartWeaponAllowed(kNormal, 1, 2, -1));

    // The request still holds weapon 4 and the handed-out mark from above, so the paid pass is
    // tested in the state a restart would find.
    s.startWeaponPass = {Kind::Paid, 4, -1, kNormal, 1, 2};
    s.StartWeaponHandedOut();
    EXPECT_EQ(s.startWeaponPass.kind, Kind::Paid);
    EXPECT_TRUE(s.StartWeaponAllowed(kNormal, 1, 2, -1));  // a restart of the level hands it out again
}

TEST(SessionTest, TheInstalledSessionIsTheCurrentOneUntilRemoved) {
    // Taken before anything is installed, to compare with at the end.
    Session& fallback = Session::Current();
    Session mine;
    // Install keeps the pointer, as the write through Current below shows. mine is a local, so it
    // has to be removed before the test returns.
    Session::Install(&mine);
    // EXPECT and not ASSERT: a failure here must not skip the removal below.
    EXPECT_EQ(&Session::Current(), &mine);
    Session::Current().matchesPlayed = 3;
    EXPECT_EQ(mine.matchesPlayed, 3);
    Session::Install(nullptr);
    EXPECT_EQ(&Session::Current(), &fallback);
}
