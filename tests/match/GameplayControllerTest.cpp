#include <gtest/gtest.h>

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/TunnelGuard.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/Traps.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

class GameplayTest : public test::GameTest {
  protected:
    GameplayController* gc = nullptr;
    void LoadMatch() {
        LoadGameplay();
        gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
    }
    double BeatTime(const std::string& label, int nth = 0) {
        int seen = 0;
        for (auto& e : Events("beat"))
            if (e["label"] == label && seen++ == nth) return e["t"].get<double>();
        return -1;
    }
    std::vector<std::string> States() {
        std::vector<std::string> out;
        for (auto& e : Events("state")) out.push_back(e["state"]);
        return out;
    }
    bool AllFrozen() {
        for (auto& p : gc->players)
            if (p && p->movement && !p->movement->freeze) return false;
        return true;
    }
};

TEST_F(GameplayTest, CountdownBeatsAndRelease) {
    LoadMatch();
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    EXPECT_GE(gc->players.size(), 2u);
    EXPECT_TRUE(AllFrozen());
    gc->StartGame();
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    engine->RunFor(2.9, 1 / 60.f);
    EXPECT_TRUE(AllFrozen());  // the countdown runs inside PLAYING with everyone held
    engine->RunFor(1.0, 1 / 60.f);
    EXPECT_EQ(States(), (std::vector<std::string>{"PREGAME", "PLAYING"}));
    const double step = 0.02 + 1e-6;
    EXPECT_NEAR(BeatTime("3"), 0.0, step);
    EXPECT_NEAR(BeatTime("2"), 0.75, step);
    EXPECT_NEAR(BeatTime("1"), 1.5, step);
    EXPECT_NEAR(BeatTime("FIGHT!"), 2.25, step);
    EXPECT_NEAR(BeatTime("FIGHT!", 1), 3.0, step);
    auto release = Events("release");
    ASSERT_EQ(release.size(), 1u);
    EXPECT_NEAR(release[0]["t"].get<double>(), 3.0, step);
    // Sleeping bots get a hint first and the fighters are let go 2 s later; otherwise at once.
    bool anyAsleep = Events("defreeze").empty();
    engine->RunFor(2.1, 1 / 60.f);
    auto defreeze = Events("defreeze");
    ASSERT_EQ(defreeze.size(), 1u);
    EXPECT_NEAR(defreeze[0]["t"].get<double>(), anyAsleep ? 5.0 : 3.0, step);
    EXPECT_FALSE(AllFrozen());
    EXPECT_FALSE(gc->lbTimeCount.visible);
    EXPECT_EQ(gc->lbTimeCount.growReplays, 5);
}

TEST_F(GameplayTest, PauseStopsCountdownClockAndTimersResumeContinues) {
    LoadMatch();
    gc->StartGame();
    engine->RunFor(1.0, 1 / 60.f);  // "2" shown, "1" due at 1.5
    gc->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(gc->joyButtonsVisible);
    size_t beats = Events("beat").size();
    for (int i = 0; i < 300; ++i) engine->Frame(1 / 60.f);  // five real seconds
    EXPECT_EQ(Events("beat").size(), beats);
    EXPECT_EQ(gc->timeCount, 2);
    gc->ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    engine->RunFor(2.5, 1 / 60.f);
    EXPECT_EQ(Events("release").size(), 1u);
    // The clock counts whole seconds of play only.
    int clock = gc->gameTimeRun;
    gc->PauseGame();
    for (int i = 0; i < 300; ++i) engine->Frame(1 / 60.f);
    EXPECT_EQ(gc->gameTimeRun, clock);
    gc->ResumeGame();
    engine->RunFor(2.0, 1 / 60.f);
    EXPECT_GE(gc->gameTimeRun, clock + 2);
}

TEST_F(GameplayTest, SettingTheSameStateRaisesNothing) {
    LoadMatch();
    int raised = 0;
    gc->onStateChange.Add([&](GameplayState) { ++raised; });
    gc->SetState(GameplayState::PREGAME);
    EXPECT_EQ(raised, 0);
    gc->SetState(GameplayState::PLAYING);
    gc->SetState(GameplayState::PLAYING);
    EXPECT_EQ(raised, 1);
}

TEST_F(GameplayTest, KillingTheLastBotWinsAndPostgameFollowsTwoSecondsLater) {
    LoadMatch();
    gc->StartGame();
    engine->RunFor(3.2, 1 / 60.f);
    Stickman* bot = nullptr;
    for (auto& p : gc->players)
        if (p && p->isBot) bot = p.get();
    ASSERT_NE(bot, nullptr);
    Ref<GameObject> botObj = bot->gameObject();
    double killedAt = Time::time();
    bot->TakeDamage(gc->playerFighter.get(), 9999, nullptr);
    EXPECT_EQ(gc->playerFighter->killCount, 1);
    EXPECT_TRUE(gc->results.lastWin);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);  // still playing until POSTGAME
    engine->RunFor(1.9, 1 / 60.f);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    EXPECT_FALSE(botObj);  // removed one second after its death
    engine->RunFor(0.2, 1 / 60.f);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    double postAt = Events("state").back()["t"].get<double>();
    EXPECT_NEAR(postAt - killedAt, 2.0, 0.02 + 1e-6);
    auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["victim"], "Bot");
    EXPECT_EQ(deaths[0]["attacker"], "Player");
}

TEST_F(GameplayTest, ThePlayersDeathLoses) {
    LoadMatch();
    gc->StartGame();
    engine->RunFor(3.2, 1 / 60.f);
    gc->playerFighter->TakeDamage(nullptr, 9999, nullptr);
    EXPECT_FALSE(gc->results.lastWin);
    engine->RunFor(2.1, 1 / 60.f);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
}

// Two runs with the same seed tell the same story, event for event.
TEST_F(GameplayTest, SameSeedSameEvents) {
    auto run = [&](uint64_t seed) {
        events.clear();
        engine.reset();
        // Both runs start from the same save: the first one's kills are paid into it.
        KeyValueStore::instance().DeleteAll();
        engine = std::make_unique<Engine>();
        engine->random().Seed(seed);
        game::RegisterScenes(*engine);
        LoadMatch();
        gc->StartGame();
        engine->RunFor(4.0, 1 / 60.f);
        for (auto& p : gc->players)
            if (p && p->isBot) p->TakeDamage(nullptr, 9999, nullptr);
        engine->RunFor(3.0, 1 / 60.f);
        std::vector<std::string> lines;
        for (auto& e : events) lines.push_back(e.dump());
        for (auto* part : engine->scene().FindObjectsOfType<Rigidbody>()) {
            Vec2 q = part->position();
            lines.push_back(std::to_string(q.x) + "," + std::to_string(q.y));
        }
        return lines;
    };
    auto a = run(7);
    auto b = run(7);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(GameConfigResolution, KeepsTheAspectAt1080High) {
    struct Case {
        int w, h, ew;
    };
    for (auto c :
         std::vector<Case>{{2340, 1080, 2340}, {1920, 1200, 1728}, {1280, 720, 1920}, {2048, 1536, 1440}}) {
        auto [w, h] = GameConfig::ScreenResolution(c.w, c.h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, 1080);
    }
}

}  // namespace

// A fighter that falls below the arena dies in the fall-out volume, even with a shield.
TEST_F(GameplayTest, FallingIntoTheKillVolumeKills) {
    LoadMatch();
    gc->StartGame();
    engine->RunFor(3.2, 1 / 60.f);
    gc->DefreezeAndPlay();  // the level may open with a sleeping-bot hint
    Stickman* player = gc->playerFighter.get();
    ASSERT_NE(player, nullptr);
    player->shieldCharges = 2;
    // Drop the whole body from just above the volume (through the floor: the tunnel guard would
    // take that jump for tunnelling and put it back).
    Vec2 hip = player->hip->transform().position();
    const float top = gc->instantKillObject->transform().position().y +
                      gc->instantKillObject->GetComponent<BoxCollider>()->size.y / 2;
    // Deep enough that a fall into it ends an endless run without the continue offer.
    EXPECT_LT(top, -40 - 4) << "the hip, 4 above the feet, is below -40 when the feet arrive";
    for (auto* guard : player->gameObject()->GetComponentsInChildren<TunnelGuard>()) guard->mask = 0;
    for (auto* part : player->gameObject()->GetComponentsInChildren<Rigidbody>()) {
        Vec2 p = part->gameObject()->transform().position();
        part->SetPositionAndRotation({p.x - hip.x, p.y - hip.y + top + 6}, part->rotation());
        part->SetVelocity({0, 0});
    }
    engine->RunFor(1.0, 1 / 60.f);
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(gc->instantKillObject->GetComponent<InstantKill>()->kills, 1);
    EXPECT_FALSE(gc->results.lastWin);
}

// A match is decided once: the player's death in the two seconds after the win changes nothing.
TEST_F(GameplayTest, ADeathAfterTheWinKeepsTheWin) {
    LoadMatch();
    gc->StartGame();
    engine->RunFor(3.2, 1 / 60.f);
    for (auto& p : gc->players)
        if (p && p->isBot) p->TakeDamage(gc->playerFighter.get(), 9999, nullptr);
    ASSERT_TRUE(gc->results.lastWin);
    engine->RunFor(1.0, 1 / 60.f);
    gc->playerFighter->TakeDamage(nullptr, 9999, nullptr);
    EXPECT_TRUE(gc->results.lastWin);
    engine->RunFor(1.2, 1 / 60.f);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(Events("postgame").size(), 1u);
    EXPECT_EQ(gc->lbResult.text, "VICTORY");
}
