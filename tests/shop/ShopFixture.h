/*
 * Sets up the shop windows with real progress and settings objects, and puts the test in the place
 * of the rewarded video player. When shop code asks for a video, the hook counts the request and
 * keeps its two callbacks; Answer then runs one of them, which is how a reward reaches the game
 * data. Window accessors work only between SetUp and TearDown, since they dereference the live
 * instances unchecked.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "match/HomeShopWindow.h"
#include "match/SupplyBox.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopHeroesUI.h"
#include "shop/ShopWindows.h"
#include "widgets/MenuLinks.h"
#include "widgets/ShopCommon.h"

namespace rb::test {

// A catalogue small enough to read: hero 3 sold for coins or 3 videos, health 4 of 10 and damage
// 3 of 5 bars; hero 2 for coins only.
inline const char* kShopCatalogue = R"({
 "worlds": [],
 "boosters": [{"id": 0, "price": 150}, {"id": 1, "price": 160}, {"id": 2, "price": 200}, {"id": 3, "price": 100}],
 "heroes": [
  {"id": -1, "coin": 0, "video": 0, "health": 100, "maxhealth": 100, "damage": 1, "maxdamage": 1},
  {"id": 2, "coin": 3000, "video": 0, "healthupgrade": 400, "healthupgradeinc": 200, "damageupgrade": 450,
   "damageupgradeinc": 225, "health": 130, "maxhealth": 220, "damage": 5, "maxdamage": 12},
  {"id": 3, "coin": 4200, "video": 3, "healthupgrade": 100, "healthupgradeinc": 50, "damageupgrade": 200,
   "damageupgradeinc": 100, "health": 40, "maxhealth": 100, "damage": 3, "maxdamage": 5}
 ]
})";

// The progress and settings objects, the two shop windows, and a rewarded video the test answers.
class ShopTest : public ::testing::Test {
  protected:
    // Both are filled by a request and emptied by Answer. A second request before the answer
    // replaces the first pair.
    std::function<void()> pendingReward, pendingNoReward;
    // Counts requests, whether or not the video is later watched to the end.
    int videosAsked = 0;
    std::unique_ptr<Engine> engine;
    GameData* gd = nullptr;

    // Store, content path and video hook are ready before any component exists, and the game data
    // before the shop windows. The fixed seed makes random choices repeat from run to run.
    void SetUp() override {
        KeyValueStore::Open("");
        Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
        log::SetCapture(true);
        shop::rewardedVideo = [this](std::function<void()> onReward, std::function<void()> onNoReward) {
            ++videosAsked;
            pendingReward = std::move(onReward);
            pendingNoReward = std::move(onNoReward);
        };
        engine = std::make_unique<Engine>();
        engine->random().Seed(1);
        engine->scene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        gd = engine->scene().CreateObject("GameData")->AddComponent<GameData>();
        EnsureShopObjects(engine->scene());
        // Runs one frame without advancing time, so the components have started when the test body
        // begins.
        engine->Frame(0);
    }
    // The engine goes first, so whatever its objects do while being destroyed still finds the
    // store open and the hooks set.
    void TearDown() override {
        engine.reset();
        shop::rewardedVideo = nullptr;
        // The links are globals that outlive the engine. The loop goes over their addresses,
        // because looping over copies would leave the real ones set.
        for (menus::Link* l : {&menus::openPackShop, &menus::openCoinShop, &menus::openBoosterShop,
                               &menus::openHeroShop, &menus::refreshCoins})
            l->fn = nullptr;
        SupplyBox::showFreeBoosterShop = nullptr;
        log::SetCapture(false);
        log::ClearCaptured();
        KeyValueStore::Close();
    }
    void UseCatalogue(const char* shop = kShopCatalogue) { gd->LoadGameData("[]", shop); }
    // The player watches the video asked for to the end, or closes it early.
    void Answer(bool watchedToEnd) {
        // The callbacks are moved out and the members cleared before either one runs, since a
        // callback may ask for the next video and fill them again. Answering twice for one request
        // fails the assertion.
        auto r = std::move(pendingReward), n = std::move(pendingNoReward);
        pendingReward = pendingNoReward = nullptr;
        ASSERT_TRUE(r && n) << "no video was asked for";
        watchedToEnd ? r() : n();
    }
    // At the default step 60 frames make one second, so Frames(40) is two thirds of a second.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    ShopAllUI& window() { return *ShopAllUI::Instance(); }
    ShopHeroesUI& heroes() { return *window().heroesUI.get(); }
    ShopBoosterUI& boosters() { return *window().boosterUI.get(); }
    SaleOffUI& offer() { return *window().saleOffUI.get(); }
    HomeShopWindow& home() { return *HomeShopWindow::Instance(); }
};

}  // namespace rb::test
