/*
 * Presses the four booster buttons of a match and checks what a press costs and what it does. A
 * press is paid from the stock first and with coins once the stock is empty, and a refused press
 * has to leave both as they were. The usual path is that Ready strips the fighter of the effects,
 * the test sets stock and coins, Press goes through the controller, and Acted reads the effect
 * back from the fighter. Ready has to run before the press, or an effect left by an earlier one
 * would pass for a new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "match/BoosterBar.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Input.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialController.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// A match in the gameplay scene, built and waiting for its start button.
class BoosterTest : public test::MatchTest {
  public:
    GameData* gd = nullptr;
    void SetUp() override {
        MatchTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would use a match that was not built.
        if (HasFatalFailure()) return;
        gd = GameData::Instance();
        ASSERT_TRUE(gd);
        ASSERT_TRUE(gc->playerFighter);
        GameConfig::SetSound(1);
    }
    Stickman* me() { return gc->playerFighter.get(); }
    // Read from the key-value store, with 0 when nothing was counted yet. The tests compare it
    // with a value taken before the press, so the starting count does not matter.
    static int UsesCounted() { return KeyValueStore::instance().GetInt("USE_BOOSTER", 0); }
    const std::string& lastClip() { return ctl->audioSource->lastPlayed(); }
    int clipsPlayed() { return ctl->audioSource->playCount(); }
    // Puts the fighter where each effect can be seen: hurt, unshielded, unbuffed, unarmed.
    void Ready() {
        me()->currentHealth = me()->maxHealth / 2;
        me()->shieldCharges = 0;
        me()->hitMultiplier = 1;
        me()->boosted = false;
        if (me()->HasWeapon()) me()->holder->ThrowWeapon();
    }
    // The exact values matter: two shield charges and a multiplier of 2 are what one press gives a
    // fighter that Ready has reset to 0 and 1.
    bool Acted(int index) {
        switch (index) {
            case 0:
                return me()->currentHealth == me()->maxHealth;
            case 1:
                return me()->shieldCharges == 2;
            case 2:
                return me()->hitMultiplier == 2;
            default:
                return me()->HasWeapon();
        }
    }
    // Uses the same numbering as Acted and as the stock and price calls of GameData. The result is
    // the controller's own answer to whether the booster was used.
    bool Press(int index) {
        switch (index) {
            case 0:
                return ctl->Heal();
            case 1:
                return ctl->Shield();
            case 2:
                return ctl->Kill();
            default:
                return ctl->WeaponPickup();
        }
    }
};

struct Button {
    int index;
    const char* clip;        // what the press sounds like
    bool clipWhenFromStock;  // the buff taken from the stock is silent
};
const Button kButtons[] = {
    {0, "booster_heal", true}, {1, "booster_shield", true}, {2, "booster_buff", false}, {3, "pickup", true}};

TEST_F(BoosterTest, AStoredBoosterIsTakenFromTheStockAndCostsNoCoins) {
    gc->StartGame();
    for (const Button& b : kButtons) {
        SCOPED_TRACE(testing::Message() << "booster " << b.index);
        Ready();
        gd->SetBooster(b.index, 3);
        gd->SetCoin(500);
        // Both baselines are taken after Ready, so nothing it does can be counted as part of the
        // press.
        int uses = UsesCounted(), sounds = clipsPlayed();
        EXPECT_TRUE(Press(b.index));
        EXPECT_EQ(gd->Booster(b.index), 2);
        EXPECT_EQ(gd->Coin(), 500);
        EXPECT_TRUE(Acted(b.index));
        EXPECT_TRUE(me()->boosted);
        EXPECT_EQ(UsesCounted(), uses + 1);
        // The bar has to show the new stock right after the press, as no frame runs in between.
        EXPECT_EQ(IngameUIController::Instance()->boosterBar->counts[b.index], 2);
        if (b.clipWhenFromStock) {
            EXPECT_EQ(clipsPlayed(), sounds + 1);
            EXPECT_EQ(lastClip(), b.clip);
        } else {
            EXPECT_EQ(clipsPlayed(), sounds);
        }
    }
}

TEST_F(BoosterTest, AnEmptyStockBuysOneUseOnlyWithCoinsStrictlyAboveThePrice) {
    gc->StartGame();
    int refusals = 0;
    ctl->onNotEnoughCoin.Add([&](int) { ++refusals; });
    for (const Button& b : kButtons) {
        const int price = gd->GetBoosterPriceAt(b.index);
        // The cases below include price - 1, which would be a negative balance if the price were
        // 0.
        ASSERT_GT(price, 0);
        struct Case {
            int coins;
            bool buys;
        };
        // With exactly the price in hand the press is refused, and with one coin more it goes
        // through and leaves 1 coin. Stock and fighter are reset for each case, so the order of
        // the cases has no effect on the result.
        for (Case c : {Case{price, false}, Case{price - 1, false}, Case{price + 1, true}}) {
            SCOPED_TRACE(testing::Message() << "booster " << b.index << " with " << c.coins << " coins");
            Ready();
            gd->SetBooster(b.index, 0);
            gd->SetCoin(c.coins);
            int uses = UsesCounted(), before = refusals;
            EXPECT_EQ(Press(b.index), c.buys);
            EXPECT_EQ(gd->Coin(), c.buys ? c.coins - price : c.coins);
            EXPECT_EQ(gd->Booster(b.index), 0);
            EXPECT_EQ(Acted(b.index), c.buys);
            EXPECT_EQ(me()->boosted, c.buys);
            EXPECT_EQ(UsesCounted(), uses + (c.buys ? 1 : 0));
            EXPECT_EQ(refusals, before + (c.buys ? 0 : 1));
            // A bought buff does play its clip, unlike one taken from the stock.
            EXPECT_EQ(lastClip(), c.buys ? b.clip : "no_money");
        }
    }
}

TEST_F(BoosterTest, ButtonsActDuringTheCountdownButNotBeforeTheStartOrWhilePaused) {
    gd->SetHealBooster(2);
    Ready();
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    EXPECT_FALSE(ctl->Heal());
    EXPECT_EQ(gd->HealBooster(), 2);

    gc->StartGame();
    engine->RunFor(0.5, 1 / 60.f);  // the countdown runs inside PLAYING
    EXPECT_TRUE(ctl->Heal());
    EXPECT_EQ(gd->HealBooster(), 1);

    gc->PauseGame();
    // The heal during the countdown filled the health, so it is halved again; otherwise Acted(0)
    // would be true without a new heal.
    Ready();
    EXPECT_FALSE(ctl->Heal());
    EXPECT_EQ(gd->HealBooster(), 1);
    EXPECT_FALSE(Acted(0));
}

TEST_F(BoosterTest, ADeadFighterIsNotChargedForABoosterItCannotTake) {
    gc->StartGame();
    engine->RunFor(3.1, 1 / 60.f);
    // Heal has one in stock and Shield has none, so the two presses below try both ways of paying
    // on the dead fighter.
    gd->SetShieldBooster(0);
    gd->SetCoin(1000);
    gd->SetHealBooster(1);
    me()->TakeDamage(nullptr, 100000, nullptr);
    ASSERT_FALSE(me()->IsAlive());
    int uses = UsesCounted();
    EXPECT_FALSE(ctl->Heal());
    EXPECT_FALSE(ctl->Shield());
    EXPECT_EQ(gd->HealBooster(), 1);
    EXPECT_EQ(gd->Coin(), 1000);
    EXPECT_EQ(UsesCounted(), uses);
}

// The first two presses get as far as choosing a weapon and fail there, once paid from the stock
// and once with coins. Both the booster and the 1000 coins have to be back afterwards.
TEST_F(BoosterTest, AWeaponBoosterThatBringsNoWeaponGivesBackWhatItTook) {
    gc->StartGame();
    gc->spawner.randomWeaponIds = {99};  // no template has this id
    Ready();
    gd->SetWeaponBooster(1);
    gd->SetCoin(1000);
    EXPECT_FALSE(ctl->WeaponPickup());
    EXPECT_EQ(gd->WeaponBooster(), 1);
    gd->SetWeaponBooster(0);
    EXPECT_FALSE(ctl->WeaponPickup());
    EXPECT_EQ(gd->Coin(), 1000);
    EXPECT_FALSE(me()->HasWeapon());

    gc->spawner.randomWeaponIds.clear();  // nothing to give at all: refused before anything is taken
    gd->SetWeaponBooster(1);
    int uses = UsesCounted();
    EXPECT_FALSE(ctl->WeaponPickup());
    EXPECT_EQ(gd->WeaponBooster(), 1);
    EXPECT_EQ(UsesCounted(), uses);
}

TEST_F(BoosterTest, ATutorialMatchAtStageTwoPaysAndCountsNothing) {
    gc->gameObject()->AddComponent<TutorialController>();
    gd->SetTutorial(2);
    gd->SetHealBooster(0);
    gd->SetBuffBooster(0);
    gd->SetCoin(0);  // too poor to buy: the tutorial gives them anyway
    Ready();
    // The match is never started here: in PREGAME an ordinary match refuses the press, while the
    // tutorial lets it through.
    int uses = UsesCounted(), sounds = clipsPlayed();
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    EXPECT_TRUE(ctl->Heal());
    EXPECT_TRUE(Acted(0));
    EXPECT_EQ(clipsPlayed(), sounds);  // the tutorial's heal is silent
    EXPECT_TRUE(ctl->Kill());
    EXPECT_TRUE(Acted(2));
    EXPECT_EQ(lastClip(), "booster_buff");
    EXPECT_EQ(gd->HealBooster(), 0);
    EXPECT_EQ(gd->BuffBooster(), 0);
    EXPECT_EQ(gd->Coin(), 0);
    EXPECT_EQ(UsesCounted(), uses);
}

TEST_F(BoosterTest, TheNumberKeysPressTheBoosterButtons) {
    gc->StartGame();
    Ready();
    gd->SetShieldBooster(2);
    // The key is down for one frame and up for the next, and the stock goes from 2 to 1, so one
    // press takes one booster and the release takes none.
    Input::SetKey(Input::Key::Shield, true);
    engine->Frame(1 / 60.f);
    Input::SetKey(Input::Key::Shield, false);
    engine->Frame(1 / 60.f);
    EXPECT_EQ(gd->ShieldBooster(), 1);
    EXPECT_TRUE(Acted(1));
}

}  // namespace
