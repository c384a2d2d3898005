/*
 * Checks the fighter select: stepping through heroes and weapons, what a choice costs, the ways to
 * start, and the preview arena. The choice lives in the Session request and outlasts the scene,
 * its prices are in ShopPlayer, and coins and bought heroes are in GameData; a start shows as a
 * "loadout" event. SelectSkill and SelectWeapons ignore presses for half a second after a choice,
 * hence the Wait(0.6) before them, while ShowChoice sets hero and weapon directly.
 */
#include <gtest/gtest.h>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"
#include "menus/SelectPlayerFixture.h"
#include "menus/Showcase.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "progress/Session.h"
#include "support/FighterPoses.h"
#include "weapons/Weapon.h"
#include "widgets/MenuLinks.h"

using namespace rb;
using rb::test::SelectPlayerTest;

namespace {
// Looks at the button's own switch and not at its parents.
bool Shown(const Ref<UiButton>& b) {
    return b && b->gameObject()->activeSelf();
}
}  // namespace

// The choices form a ring of count + 1 places, with -1 for none between the last and the first.
// With 5 entries, 4 steps forward to -1, and -1 steps back to 4. A value of 9 is taken as -1
// first, so stepping forward gives 0.
TEST(ShopPlayerStep, WrapsThroughNoneAtBothEnds) {
    struct Case {
        int value, contac, count, expected;
    } cases[] = {
        {4, 1, 5, -1}, {-1, -1, 5, 4}, {-1, 1, 5, 0}, {2, 0, 5, 1},  // anything but 1 steps back
        {7, 1, 8, -1}, {-1, -1, 8, 7}, {3, 1, 8, 4},  {9, 1, 5, 0},  // out of range counts as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopPlayer::Step(c.value, c.contac, c.count), c.expected)
            << c.value << " step " << c.contac << " of " << c.count;
}

TEST_F(SelectPlayerTest, NextOnTheLastWeaponChoosesNoneAndItsPrice) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    sp->ShowChoice(-1, 4);
    ASSERT_EQ(Session::Current().request.startWeapon, 4);
    EXPECT_EQ(sp->loadoutWeaponPrice, sp->priceWeapons[4]);
    Wait(0.6);
    sp->SelectWeapons(1);
    EXPECT_EQ(Session::Current().request.startWeapon, -1);
    // No weapon is -1 in the request, but its price sits in the slot after the last weapon, index
    // 5.
    EXPECT_EQ(sp->loadoutWeaponPrice, sp->priceWeapons[5]);
    Wait(0.6);
    // Stepping back from none wraps round to the last weapon.
    sp->SelectWeapons(-1);
    EXPECT_EQ(Session::Current().request.startWeapon, 4);
    // The preview fighter holds the chosen weapon.
    Stickman* p = sp->playerFighter.get();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->HasWeapon());
}

// The second press comes 0.3 seconds after the first and is dropped. The third comes 0.6 seconds
// after the first but 0.3 after the second, so it also shows that a dropped press does not start
// the lock again.
TEST_F(SelectPlayerTest, ASecondPressWithinHalfASecondIsIgnored) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    Wait(0.6);
    sp->SelectSkill(1);
    EXPECT_EQ(Session::Current().request.hero, 0);
    Wait(0.3);
    sp->SelectSkill(1);
    EXPECT_EQ(Session::Current().request.hero, 0) << "pressed again within the lock";
    Wait(0.3);
    sp->SelectSkill(1);
    EXPECT_EQ(Session::Current().request.hero, 1);
}

// For heroes 2, 1 and 7 weapon 2 costs nothing and the free button stands alone. With no hero or
// hero 0 the weapon keeps its price, and the paid and try buttons take the free one's place.
TEST_F(SelectPlayerTest, FreeHeroesStartFreeWithAPricedWeaponOthersShowPaidAndTry) {
    struct Case {
        int hero;
        bool paid;
    } cases[] = {{2, false}, {1, false}, {7, false}, {-1, true}, {0, true}};
    for (const Case& c : cases) {
        ShopPlayer* sp = Open();
        ASSERT_NE(sp, nullptr);
        sp->ShowChoice(c.hero, 2);
        // What the screen asks is what a start takes: nothing for a free hero's weapon.
        EXPECT_EQ(sp->totalPrice > 0, c.paid) << "hero " << c.hero;
        EXPECT_EQ(sp->loadoutWeaponPrice, c.paid ? sp->priceWeapons[2] : 0) << "hero " << c.hero;
        EXPECT_EQ(Shown(sp->startPaidButton), c.paid) << "hero " << c.hero;
        EXPECT_EQ(Shown(sp->tryHeroButton), c.paid) << "hero " << c.hero;
        EXPECT_EQ(Shown(sp->startFreeButton), !c.paid) << "hero " << c.hero;
    }
}

// The price is the weapon's plus the hero's. Starting from total + 40 coins, one charge leaves 40,
// and the second press must neither charge nor send another loadout event.
TEST_F(SelectPlayerTest, APaidStartChargesOnceAndTheHeroStaysBought) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    sp->ShowChoice(0, 1);
    const int total = sp->totalPrice;
    ASSERT_EQ(total, sp->priceWeapons[1] + sp->HeroPrice(0));
    data().SetCoin(total + 40);
    sp->ClickBuyCoin();
    sp->ClickBuyCoin();  // pressed again while the match loads
    EXPECT_EQ(data().Coin(), 40);
    EXPECT_TRUE(data().PlayerOwned(0));
    EXPECT_TRUE(data().HasHero(0)) << "the heroes shop would sell it again";
    EXPECT_EQ(GameConfig::UsingHero(), 0);
    EXPECT_EQ(Events("loadout").size(), 1u);
    // A later visit opens on the bought hero, free now, and no weapon: the weapon was for that
    // level and is paid again for another start.
    sp = Open(-1);
    ASSERT_NE(sp, nullptr);
    // Open was given -1, which leaves the balance as it is; its default would set the coins to 0.
    EXPECT_EQ(Session::Current().request.hero, 0);
    EXPECT_EQ(Session::Current().request.startWeapon, -1);
    EXPECT_EQ(sp->loadoutHeroPrice, 0);
    EXPECT_TRUE(Shown(sp->startFreeButton));
    sp->ShowChoice(0, 1);
    // The hero is owned and adds nothing now, so the total is the weapon's price alone.
    EXPECT_EQ(sp->totalPrice, sp->priceWeapons[1]);
    EXPECT_TRUE(Shown(sp->startPaidButton));
}

// One coin short of the total, the press opens the coin shop in place of the match: the coins
// stay, the hero is not owned and no fade begins.
TEST_F(SelectPlayerTest, TooFewCoinsOpenTheCoinShopAndChargeNothing) {
    int opened = 0;
    menus::openCoinShop.fn = [&opened] { ++opened; };
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    sp->ShowChoice(4, 0);
    data().SetCoin(sp->totalPrice - 1);
    sp->ClickBuyCoin();
    // The lambda refers to the local counter, so it is removed before that goes out of scope.
    menus::openCoinShop.fn = nullptr;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(data().Coin(), sp->totalPrice - 1);
    EXPECT_FALSE(data().PlayerOwned(4));
    EXPECT_TRUE(Events("loadout").empty());
    EXPECT_FALSE(engine->fading());
}

// ClickStart is for loadouts that cost nothing. With weapon 3 chosen it does nothing although 5000
// coins would cover the price, and it takes no coins either.
TEST_F(SelectPlayerTest, TheFreeStartRefusesALoadoutWithAPrice) {
    ShopPlayer* sp = Open(5000);
    ASSERT_NE(sp, nullptr);
    sp->ShowChoice(-1, 3);
    sp->ClickStart();
    EXPECT_TRUE(Events("loadout").empty());
    EXPECT_EQ(data().Coin(), 5000);
    // With nothing to pay it starts the campaign at the furthest level.
    Wait(0.6);
    // From weapon 3 the first step goes to 4 and the second past the last to none, which brings
    // the total to 0.
    sp->SelectWeapons(1);
    ASSERT_EQ(Session::Current().request.startWeapon, 4);
    Wait(0.6);
    sp->SelectWeapons(1);
    ASSERT_EQ(sp->totalPrice, 0);
    sp->ClickStart();
    ASSERT_EQ(Events("loadout").size(), 1u);
    EXPECT_EQ(GameConfig::Instance()->selectingMode, 0);
    EXPECT_EQ(GameConfig::Instance()->selectingLevel, GameConfig::CurrentHighestLevel());
}

// Closing the video early must give no start, and watching it to the end must give exactly one.
// Either way the coins stay at 100 and the hero is not bought, as a try is for one match.
TEST_F(SelectPlayerTest, ATryStartsOnlyWhenTheVideoIsWatchedAndChargesNothing) {
    using A = SimulatedAdService::AutoAnswer;
    struct Case {
        A answer;
        bool starts;
    } cases[] = {{A::CloseEarly, false}, {A::WatchToEnd, true}};
    for (const Case& c : cases) {
        // Events and the trying flag outlast a case, so both are cleared, or an earlier result
        // could pass for this one's.
        events.clear();
        Session::Current().request.tryingHero = false;
        ShopPlayer* sp = Open(100);
        ASSERT_NE(sp, nullptr);
        sp->ShowChoice(4, -1);
        KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey, static_cast<int>(c.answer));
        // Some frames before the press give the simulated service time to get ready. Waiting for
        // it to be idle after each one keeps the result from hanging on how fast its work gets
        // done.
        for (int i = 0; i < 5; ++i) {
            engine->Frame(0.02f);
            ASSERT_TRUE(sim->WaitForIdle());
        }
        sp->ClickTryHero();
        // Stops at the first loadout event. When none is expected it runs all 400 frames, 8
        // seconds of game time, so that a late start would still be noticed.
        for (int i = 0; i < 400 && Events("loadout").empty(); ++i) {
            engine->Frame(0.02f);
            ASSERT_TRUE(sim->WaitForIdle());
        }
        EXPECT_EQ(Events("loadout").size(), c.starts ? 1u : 0u);
        EXPECT_EQ(Session::Current().request.tryingHero, c.starts);
        EXPECT_EQ(data().Coin(), 100);
        EXPECT_FALSE(data().PlayerOwned(4));
        // Leaves the screen, so that the next case opens it afresh.
        engine->LoadScene("sandbox");
        engine->Frame(0);
    }
}

// Going back to Home sets hero and weapon to -1, while going back to the level select leaves 2 and
// 1 in the request for the next visit.
TEST_F(SelectPlayerTest, BackFromHomeClearsTheLoadoutFromTheLevelSelectKeepsIt) {
    struct Case {
        MatchOrigin from;
        const char* scene;
        bool kept;
    } cases[] = {{MatchOrigin::Home, "Home", false}, {MatchOrigin::LevelSelect, "SelectLv", true}};
    for (const Case& c : cases) {
        // The request is written before the screen opens, since it is what the screen starts from.
        Session::Current().request.from = c.from;
        Session::Current().request.hero = 2;
        Session::Current().request.startWeapon = 1;
        ShopPlayer* sp = Open();
        ASSERT_NE(sp, nullptr);
        sp->ClickBackHome();
        Wait(1.2);
        EXPECT_EQ(scene().name(), c.scene);
        EXPECT_EQ(Session::Current().request.hero, c.kept ? 2 : -1);
        EXPECT_EQ(Session::Current().request.startWeapon, c.kept ? 1 : -1);
    }
}

// The bot starts at 50 and keeps its losses: 20 damage leaves 30, and the next 40 kill it. The
// player fighter is different and still has its 100 after taking 30.
TEST_F(SelectPlayerTest, ADeadPreviewBotIsReplacedAndThePlayerFighterNeverRunsOut) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    Stickman* bot = sp->previewBot.get();
    Stickman* player = sp->playerFighter.get();
    ASSERT_TRUE(bot && player);
    EXPECT_EQ(bot->currentHealth, 50);
    const int spawned = sp->botsSpawned;
    bot->TakeDamage(player, 20, nullptr);
    EXPECT_EQ(bot->currentHealth, 30) << "the sparring bot keeps its losses";
    Wait(0.2);
    bot->TakeDamage(player, 40, nullptr);
    // The replacement is made within the TakeDamage call, as no frame runs before this check.
    EXPECT_EQ(sp->botsSpawned, spawned + 1);
    Stickman* fresh = sp->previewBot.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, bot);
    // The new bot has to be given its target again, or it would have nobody to fight.
    EXPECT_EQ(fresh->brain->TargetStickman(), player);
    player->TakeDamage(fresh, 30, nullptr);
    EXPECT_EQ(player->currentHealth, 100);
}

// Twelve drops go well past the limit of five. Weapons with an owner do not count, so one that a
// fighter has picked up takes no place.
TEST_F(SelectPlayerTest, AtMostFiveLooseWeaponsLieInTheArena) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    for (int i = 0; i < 12; ++i) {
        sp->SpawnPreviewWeapon();
        engine->Frame(0.02f);
        int loose = 0;
        for (auto& w : sp->looseWeapons)
            if (w && !w->HasOwner()) ++loose;
        EXPECT_LE(loose, 5) << "after drop " << i;
    }
    // The entry at the front of the list must still be there after one more drop, so making room
    // has to take a different weapon.
    Weapon* newest = sp->looseWeapons.front().get();
    sp->SpawnPreviewWeapon();
    EXPECT_NE(newest, nullptr);
    EXPECT_TRUE(std::any_of(sp->looseWeapons.begin(), sp->looseWeapons.end(), [newest](const Ref<Weapon>& w) {
        return w.get() == newest;
    })) << "the newest but one was removed";
}

// Put back through the floor from below, a fighter must stay on top of it; the chosen fighter
// comes back with its start weapon in hand.
TEST_F(SelectPlayerTest, AFighterFallingOutOfThePreviewComesBackToItsSpawn) {
    for (bool bot : {true, false}) {
        SCOPED_TRACE(bot ? "the sparring bot" : "the armed player fighter");
        ShopPlayer* sp = Open();
        ASSERT_NE(sp, nullptr);
        sp->ShowChoice(-1, 0);
        auto* view = scene().FindObjectOfType<ShowcaseCamera>();
        ASSERT_NE(view, nullptr);
        // The same pointer is used to the end of the round, which relies on the fighter being
        // moved back and not replaced by a new one.
        Stickman* s = (bot ? sp->previewBot : sp->playerFighter).get();
        ASSERT_NE(s, nullptr);
        const Vec2 spawn = bot ? sp->botSpawn : sp->playerSpawn;
        Steps(5);
        if (!bot) {
            ASSERT_TRUE(s->HasWeapon());
        }
        // Past the right end, below the floor's top and away from its edge.
        showcase::PlaceFighter(s, {view->floorRight + 8, view->floorTop - 4});
        // Back means that the hip is less than 2 sideways from the spawn and above the floor's
        // top, at some point within 300 steps.
        bool back = false;
        for (int i = 0; i < 300 && !back; ++i) {
            Steps(1);
            Vec2 h = s->hip->transform().position();
            back = std::abs(h.x - spawn.x) < 2 && h.y > view->floorTop;
        }
        EXPECT_TRUE(back);
        // A fighter put back too low could pass the check above for a moment and then go down
        // through the floor. After 50 more steps the hip has to be more than 1 above the floor's
        // top.
        Steps(50);
        EXPECT_GT(s->hip->transform().position().y, view->floorTop + 1) << "came back, then sank";
    }
}

TEST_F(SelectPlayerTest, TheBigHeroInThePreviewGetsUpToItsOwnHeight) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    // On a floor of its own, with the sparring bot away, so nothing but its own legs and hip
    // keeper decide how it stands.
    Ground({200, -1}, {24, 2});
    if (Stickman* bot = sp->previewBot.get()) Destroy(bot->gameObject());
    Ref<Stickman> hulk =
        sp->SpawnPreviewFighter({.position = {200, 0}, .hero = 2, .costume = 2, .difficulty = 3});
    ASSERT_TRUE(hulk && hulk->brain);
    EXPECT_NEAR(hulk->gameObject()->transform().localScale.x, 1.2f, 1e-6);
    // With its brain off the fighter does not walk or fight, so its height depends on its body
    // alone.
    hulk->brain->SetEnabled(false);
    Steps(20);
    // Measured on this fighter before it is knocked down, so the limit below fits its 1.2 scale.
    // If it stood at 2.0, it would have to get above 1.7 again.
    const float standing = hulk->hip->transform().position().y;
    rb::test::KnockFlat(hulk.get());
    Steps(100);
    ASSERT_TRUE(hulk);
    // The mean over 50 steps is used so that one short bounce does not count as standing.
    EXPECT_GT(rb::test::MeanHipHeight(hulk.get(), 50, [this] { Steps(1); }), 0.85f * standing)
        << "stood at " << standing;
}

// Every hero chosen brings a fresh preview fighter in that hero's look and strength, holding the
// hero's own weapon when no start weapon is chosen, facing the sparring bot; the one before goes.
TEST_F(SelectPlayerTest, ChoosingAHeroRebuildsThePreviewFighter) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    ASSERT_EQ(Session::Current().request.startWeapon, -1);
    // Indexed by hero: true where the hero brings a weapon of its own.
    const bool ownWeapon[ShopPlayer::kHeroes] = {true, false, true, false, true, true, false, true};
    // Each round is one step forward, beginning from none: first hero 0, then the others in order,
    // and the last step wraps back to none.
    for (int hero = 0; hero <= ShopPlayer::kHeroes; ++hero) {
        const int expected = hero < ShopPlayer::kHeroes ? hero : -1;  // past the last: the plain fighter
        SCOPED_TRACE(expected);
        // Held as a Ref, which turns false once the fighter is destroyed; a plain pointer could
        // not show that at the end of the round.
        Ref<Stickman> before = sp->playerFighter;
        Wait(0.6);
        sp->SelectSkill(1);
        ASSERT_EQ(Session::Current().request.hero, expected);
        Stickman* p = sp->playerFighter.get();
        Stickman* bot = sp->previewBot.get();
        ASSERT_TRUE(p && bot);
        EXPECT_NE(p, before.get());
        EXPECT_EQ(p->heroId, expected);
        EXPECT_FALSE(p->isBot);
        // Hero 2 is the one built larger, at 1.2; the others and the plain fighter stay at 1.
        EXPECT_NEAR(p->gameObject()->transform().localScale.x, expected == 2 ? 1.2f : 1.0f, 1e-6);
        EXPECT_EQ(p->HasWeapon(), expected >= 0 && ownWeapon[expected]);
        // Both sides must be aimed again after the change, as the bot's old target is the fighter
        // being removed.
        EXPECT_EQ(p->brain->TargetStickman(), bot);
        EXPECT_EQ(bot->brain->TargetStickman(), p);
        // The old fighter is given time to be removed, so this does not ask for it to vanish
        // within the press.
        Wait(0.6);
        EXPECT_FALSE(before) << "the fighter chosen before is gone";
    }
}
