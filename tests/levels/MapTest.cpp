/*
 * Checks what a map derives from its level data: the survival time, the kill target, the bot
 * count, and the order of waves and pieces. Small builders make a level from missions, bots and
 * prefab ids, and the tests assign it straight to the map's data. NextWave moves the wave and the
 * piece index together, each wrapping at its own end, and WaveAfter is also tested directly on the
 * data.
 */
#include <gtest/gtest.h>

#include "levels/Map.h"
#include "platform/core/Engine.h"
#include "progress/MapData.h"

using namespace rb;

namespace {

MapBot BotInWave(int order) {
    MapBot b;
    b.order = order;
    return b;
}

MapData Level(std::vector<MapMission> missions, std::vector<MapBot> bots = {},
              std::vector<int> prefabs = {0}) {
    // Missions, bots and prefabs are all that vary. With the default prefab list a level has a
    // single piece.
    return MapData(0, 0, 60, std::move(missions), std::move(bots), {}, std::move(prefabs), {});
}

MapMission Mission(MissionType t, int num) {
    return MapMission(static_cast<int>(t), num);
}

}  // namespace

TEST(Map, DerivedTargets) {
    Engine engine;
    auto* map = engine.scene().CreateObject("Map")->AddComponent<Map>();
    EXPECT_EQ(map->SurviveSeconds(), 0);  // no level yet
    struct Case {
        std::vector<MapMission> missions;
        int timer, killTarget;
    };
    // Of two survival times the first counts, so 30 wins over 90. 1000 is still taken as a time
    // while 1001 gives 0, and of the kill counts 5 and 12 the target is 12.
    const Case cases[] = {
        {{Mission(MissionType::Survive, 30), Mission(MissionType::Survive, 90),
          Mission(MissionType::KillAll, 0)},
         30,
         0},
        {{Mission(MissionType::Survive, 1001), Mission(MissionType::KillCount, 5),
          Mission(MissionType::KillCount, 12)},
         0,
         12},
        {{Mission(MissionType::Survive, 1000), Mission(MissionType::HealthLeft, 50),
          Mission(MissionType::KillAll, 0)},
         1000,
         0},
    };
    for (const auto& c : cases) {
        map->data = Level(c.missions, {BotInWave(0), BotInWave(0)});
        EXPECT_EQ(map->SurviveSeconds(), c.timer);
        EXPECT_EQ(map->KillTarget(), c.killTarget);
        EXPECT_EQ(map->BotCount(), 2);
    }
}

TEST(Map, NextWaveSkipsEmptyWavesAndStepsPiecesIndependently) {
    Engine engine;
    auto* map = engine.scene().CreateObject("Map")->AddComponent<Map>();
    map->data = Level({}, {BotInWave(0), BotInWave(2), BotInWave(2)}, {4, 9, 4});
    EXPECT_EQ(map->data->maxOrder, 2);
    std::vector<int> waves{map->wave}, pieces{map->pieceIndex};
    for (int i = 0; i < 4; ++i) {
        map->NextWave();
        waves.push_back(map->wave);
        pieces.push_back(map->pieceIndex);
    }
    // No bot has order 1, so the wave goes from 0 straight to 2 and then starts over. The three
    // pieces turn in their own cycle: after four calls the index is 1, which is prefab 9.
    EXPECT_EQ(waves, (std::vector<int>{0, 2, 0, 2, 0}));
    EXPECT_EQ(pieces, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(map->CurrentPrefabId(), 9);

    map->data = Level({}, {BotInWave(3), BotInWave(0), BotInWave(1)});
    // The wave is set back by hand, but pieceIndex still holds 1 from the first level and has to
    // return to 0 in a level with a single piece.
    map->wave = 0;
    waves = {0};
    for (int i = 0; i < 4; ++i) {
        map->NextWave();
        waves.push_back(map->wave);
    }
    EXPECT_EQ(waves, (std::vector<int>{0, 1, 3, 0, 1}));
    EXPECT_EQ(map->pieceIndex, 0);  // a single piece stays in place
}

TEST(Map, NextWaveEndsInALevelWithoutBots) {
    Engine engine;
    auto* map = engine.scene().CreateObject("Map")->AddComponent<Map>();
    map->data = Level({});
    map->NextWave();
    EXPECT_EQ(map->wave, 0);
    // Only bots outside every wave: still ends.
    MapData odd = Level({}, {BotInWave(-3)});
    EXPECT_EQ(odd.WaveAfter(0), 0);
}

TEST(Map, WaveNumbersFarApartAreOneStep) {
    // Order numbers are read from the document as written: a wave far up the range must come
    // straight after the one before it (this used to count up to it, a freeze at every change).
    MapData far = Level({}, {BotInWave(0), BotInWave(2000000000)});
    EXPECT_EQ(far.WaveAfter(0), 2000000000);
    EXPECT_EQ(far.WaveAfter(2000000000), 0);
    MapData alone = Level({}, {BotInWave(2147483641)});
    EXPECT_EQ(alone.WaveAfter(0), 2147483641);
    EXPECT_EQ(alone.WaveAfter(2147483641), 2147483641);
    // The start is the largest int, so adding one to find the next wave would overflow. The answer
    // has to be the level's first wave.
    EXPECT_EQ(alone.WaveAfter(2147483647), 2147483641);
}
