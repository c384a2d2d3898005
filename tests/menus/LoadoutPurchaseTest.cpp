// What a loadout costs, when it is charged and what the screen shows at that moment: from the
// fighter select through the match it starts, a restart of that match and the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "match/GameplayController.h"
#include "menus/SelectPlayerFixture.h"
#include "platform/core/Screen.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayoutCheck.h"
#include "platform/ui/UiSafeArea.h"
#include "progress/GameConfig.h"
#include "progress/Session.h"
#include "weapons/Weapon.h"

using namespace rb;
using rb::test::SelectPlayerTest;

namespace {

bool Shown(const Ref<UiButton>& b) {
    return b && b->gameObject()->activeInHierarchy();
}

// One change of the balance and what was on screen as it happened.
struct Payment {
    int amount = 0;           // coins taken
    std::string scene;        // where
    bool priceShown = false;  // the fighter select's paid start button was on screen ...
    std::string priceText;    // ... with this price on it
};

enum class Start { Paid, Free, Try };

struct LoadoutCase {
    const char* name;
    int coins, hero, weapon;
    Start start;
    int weaponInMatch;    // the player's weapon id in the match (-1 none) ...
    int weaponOnRestart;  // ... after a restart ...
    int weaponNextLevel;  // ... and on the next level
};

// The start weapons cost 100, 150, 200, 250 and 300 (weapons 0..4); hero 2 is free, heroes 0 and 4
// are not. A paid start takes what the screen asks, once; a free start and a try take nothing.
const LoadoutCase kCases[] = {
    {"PlainFighterBuysTheShotgun", 1000, -1, 3, Start::Paid, 3, 3, -1},
    {"PlainFighterNoWeapon", 1000, -1, -1, Start::Free, -1, -1, -1},
    {"FreeHeroTakesAWeaponForNothing", 0, 2, 1, Start::Free, 1, 1, 1},
    {"LockedHeroWithAWeapon", 5000, 0, 0, Start::Paid, 0, 0, 8},  // then the hero's own sack
    {"ATryPaysNothingForOneMatch", 0, 4, 2, Start::Try, 2, -1, -1},
};

class LoadoutPurchaseTest : public SelectPlayerTest, public ::testing::WithParamInterface<LoadoutCase> {
  public:
    std::vector<Payment> payments;
    int listener = 0;
    int last = 0;

    void Watch() {
        last = data().Coin();
        listener = data().onChangeCoin.Add([this](int balance) {
            Payment p;
            p.amount = last - balance;
            last = balance;
            p.scene = scene().name();
            if (ShopPlayer* sp = ShopPlayer::Instance()) {
                p.priceShown = Shown(sp->startPaidButton);
                if (UiLabel* l = sp->priceLabel.get()) p.priceText = l->text;
            }
            payments.push_back(p);
        });
    }
    void TearDown() override {
        if (GameData* gd = GameData::Instance()) gd->onChangeCoin.Remove(listener);
        SelectPlayerTest::TearDown();
    }
    // Frames until the scene has changed to `name` and faded in.
    void RunUntil(const std::string& name) {
        for (int i = 0; i < 300 && scene().name() != name; ++i) {
            engine->Frame(0.02f);
            ASSERT_TRUE(sim->WaitForIdle());
        }
        ASSERT_EQ(scene().name(), name);
        for (int i = 0; i < 60; ++i) engine->Frame(0.02f);
    }
    // The match left for a fresh one of the same scene (a restart, the next level).
    void Reload(void (MatchResults::*leave)()) {
        Ref<GameplayController> old = GameplayController::Instance();
        ASSERT_TRUE(old);
        (old->results.*leave)();
        for (int i = 0; i < 300 && (old || !GameplayController::Instance()); ++i) {
            engine->Frame(0.02f);
            ASSERT_TRUE(sim->WaitForIdle());
        }
        ASSERT_FALSE(old) << "the match was not left";
        for (int i = 0; i < 60; ++i) engine->Frame(0.02f);
    }
    static int HeldWeapon() {
        GameplayController* gc = GameplayController::Instance();
        Stickman* p = gc ? gc->playerFighter.get() : nullptr;
        if (!p || !p->holder) return -2;
        Weapon* w = p->holder->currentWeapon.get();
        return w ? w->id : -1;
    }
};

TEST_P(LoadoutPurchaseTest, SelectChargesAsShown) {
    const LoadoutCase& c = GetParam();
    Session::Current().request.route = MatchRoute::Campaign;
    ShopPlayer* sp = Open(c.coins);
    ASSERT_NE(sp, nullptr);
    sp->ShowChoice(c.hero, c.weapon);
    const int asked = c.start == Start::Free ? 0
                                             : (c.hero >= 0 ? sp->HeroPrice(c.hero) : 0) +
                                                   (c.weapon >= 0 ? sp->priceWeapons[c.weapon] : 0);
    ASSERT_EQ(sp->totalPrice, asked) << "the price the screen asks";
    EXPECT_EQ(sp->priceLabel->text, "[b]" + std::to_string(asked));
    EXPECT_EQ(Shown(sp->startFreeButton), c.start == Start::Free);
    EXPECT_EQ(Shown(sp->startPaidButton), c.start != Start::Free);
    Watch();
    switch (c.start) {
        case Start::Paid:
            sp->ClickBuyCoin();
            break;
        case Start::Free:
            sp->ClickStart();
            break;
        case Start::Try:
            KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey,
                                             static_cast<int>(SimulatedAdService::AutoAnswer::WatchToEnd));
            sp->ClickTryHero();
            break;
    }
    RunUntil("gameplay");
    EXPECT_EQ(HeldWeapon(), c.weaponInMatch) << "in the match";

    Reload(&MatchResults::Restart);
    EXPECT_EQ(HeldWeapon(), c.weaponOnRestart) << "after a restart";

    Reload(&MatchResults::NextLevel);
    EXPECT_EQ(GameConfig::Instance()->selectingLevel, 1);
    EXPECT_EQ(HeldWeapon(), c.weaponNextLevel) << "on the next level";

    // Every coin taken was taken on the fighter select with that price on its start button.
    int total = 0;
    for (const Payment& p : payments) {
        if (p.amount <= 0) continue;  // a kill's reward or a refund is not a payment
        total += p.amount;
        EXPECT_EQ(p.scene, "SelectPlayer");
        EXPECT_TRUE(p.priceShown);
        EXPECT_EQ(p.priceText, "[b]" + std::to_string(p.amount));
    }
    EXPECT_EQ(total, c.start == Start::Paid ? asked : 0);
    EXPECT_EQ(data().Coin(), c.coins - total);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadoutPurchaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The next visit opens on what the player left there while it is theirs or free; anything that
// would cost coins gives way to the plain fighter with no weapon.
TEST_F(SelectPlayerTest, OpensOnTheLastChoiceWhileItCostsNothing) {
    struct Case {
        const char* name;
        int hero, weapon;  // the choice left on the screen
        bool heroOwned;    // bought before the visit
        int openHero, openWeapon;
    } cases[] = {
        {"free hero and its weapon", 2, 3, false, 2, 3},
        {"owned hero, priced weapon", 5, 1, true, 5, -1},
        {"hero not owned", 0, -1, false, -1, -1},
        {"plain fighter, priced weapon", -1, 4, false, -1, -1},
        {"nothing", -1, -1, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::Current().request.from =
            MatchOrigin::LevelSelect;  // back to the level select keeps the choice
        ShopPlayer* sp = Open(5000);
        ASSERT_NE(sp, nullptr);
        for (int i = 0; i < 8; ++i) data().SetPlayerOwned(i, false);
        if (c.heroOwned) data().SetPlayerOwned(c.hero, true);
        sp->ShowChoice(c.hero, c.weapon);
        sp->ClickBackHome();
        Wait(1.2);
        sp = Open(-1);
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(Session::Current().request.hero, c.openHero);
        EXPECT_EQ(Session::Current().request.startWeapon, c.openWeapon);
        EXPECT_EQ(sp->totalPrice, 0) << "the screen opens on a free start";
        EXPECT_TRUE(Shown(sp->startFreeButton));
    }
}

// A hero made the one in use in the heroes shop is the one the next visit opens on.
TEST_F(SelectPlayerTest, OpensOnTheHeroTheShopPutInUse) {
    ShopPlayer* sp = Open(0);
    ASSERT_NE(sp, nullptr);
    sp->ShowChoice(1, -1);
    ASSERT_EQ(sp->totalPrice, 0);
    sp->ClickStart();
    engine->LoadScene("sandbox");
    engine->Frame(0);
    data().UnlockHero(6);
    GameConfig::SetUsingHero(6);
    Open(-1);
    EXPECT_EQ(Session::Current().request.hero, 6);
}

}  // namespace

namespace {

// Every loadout the screen can show, priced or free, at the screen shapes the game runs on: the
// start buttons never cover an arrow, everything stays on the safe screen and every name fits.
struct ScreenShape {
    int width, height;
    ui::Insets safe;
};

class SelectPlayerLayoutTest : public SelectPlayerTest, public ::testing::WithParamInterface<ScreenShape> {
  public:
    void SetUp() override {
        saved_ = {Screen::width, Screen::height};
        Screen::width = GetParam().width;
        Screen::height = GetParam().height;
        ui::SetSafeInsets(GetParam().safe);
        SelectPlayerTest::SetUp();
    }
    void TearDown() override {
        SelectPlayerTest::TearDown();
        ui::SetSafeInsets({});
        Screen::width = saved_.first;
        Screen::height = saved_.second;
    }

  private:
    std::pair<int, int> saved_;
};

TEST_P(SelectPlayerLayoutTest, EveryHeroAndWeaponFits) {
    ShopPlayer* sp = Open(100);
    ASSERT_NE(sp, nullptr);
    for (int hero = -1; hero < ShopPlayer::kHeroes; ++hero)
        for (int weapon : {-1, 3}) {
            SCOPED_TRACE("hero " + std::to_string(hero) + ", weapon " + std::to_string(weapon));
            sp->ShowChoice(hero, weapon);
            engine->Frame(0.02f);
            const std::vector<ui::LayoutFinding> found = ui::CheckLayout();
            EXPECT_TRUE(found.empty()) << ui::Describe(found);
        }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SelectPlayerLayoutTest,
                         ::testing::Values(ScreenShape{1024, 768, {}}, ScreenShape{1280, 720, {}},
                                           ScreenShape{2340, 1080, {}}, ScreenShape{2560, 1080, {}},
                                           ScreenShape{2340, 1080, {120, 0, 0, 48}}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.safe.left > 0 ? "Notch" : "");
                         });

}  // namespace
