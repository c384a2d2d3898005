/*
 * Reads and writes the player's settings through the key-value store and announces changes of the
 * music volume. The accessors are static and keep no copy, so they work without a registered
 * GameConfig; only the music event needs one. The range-checking getters log a bad stored value
 * but leave it in the store, so the warning returns on each read until a setter overwrites it.
 */
#include "progress/GameConfig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/store/KeyValueStore.h"

namespace rb {

namespace {
// Hero ids run from 0 to kHeroCount - 1; -1 stands beside them for the plain fighter.
constexpr int kHeroCount = 8;

KeyValueStore& Store() {
    return KeyValueStore::instance();
}

int ReadIntIn(const char* key, int fallback, int least, int most) {
    int v = Store().GetInt(key, fallback);
    if (v >= least && v <= most) return v;
    LogWarning("setting '", key, "' holds ", v, ", outside ", least, " to ", most, "; reading ", fallback);
    return fallback;
}

float ReadVolume(const char* key) {
    float v = Store().GetFloat(key, 1);
    if (v >= 0 && v <= 1) return v;
    LogWarning("setting '", key, "' holds ", v, ", outside 0 to 1; reading it clamped");
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

GameConfig* GameConfig::Instance() {
    return Singleton<GameConfig>::Get();
}

void GameConfig::Awake() {
    Singleton<GameConfig>::Register(this, true);
}

void GameConfig::OnDestroy() {
    Singleton<GameConfig>::Unregister(this);
}

int GameConfig::UsingHero() {
    return ReadIntIn("UsingHero", -1, -1, kHeroCount - 1);
}
void GameConfig::SetUsingHero(int hero) {
    if (hero < -1 || hero >= kHeroCount) {
        LogWarning("no hero ", hero, "; choosing the plain fighter");
        hero = -1;
    }
    Store().SetInt("UsingHero", hero);
}

float GameConfig::Sound() {
    return ReadVolume("Sound");
}
void GameConfig::SetSound(float volume) {
    Store().SetFloat("Sound", std::clamp(volume, 0.0f, 1.0f));
}

float GameConfig::Music() {
    return ReadVolume("Music");
}
void GameConfig::SetMusic(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    Store().SetFloat("Music", volume);
    // The setting is already stored here, so without an instance only the notification is lost.
    // Listeners get half the clamped value: a setting of 0.8 raises 0.4.
    if (auto* config = Instance()) config->onMusicVolume.Raise(volume * 0.5f);
}

bool GameConfig::Particles() {
    return Store().GetInt("Particles", 1) == 1;
}
void GameConfig::SetParticles(bool on) {
    Store().SetInt("Particles", on ? 1 : 0);
}

int GameConfig::Control() {
    return ReadIntIn("Control", 1, 0, 1);
}
void GameConfig::SetControl(int style) {
    Store().SetInt("Control", style == 0 ? 0 : 1);
}

int GameConfig::CurrentHighestWorld() {
    return ReadIntIn("CurrentHighestWorld", 0, 0, 1 << 20);
}
void GameConfig::SetCurrentHighestWorld(int world) {
    Store().SetInt("CurrentHighestWorld", std::max(0, world));
}

int GameConfig::CurrentHighestLevel() {
    return ReadIntIn("CurrentHighestLevel", 0, 0, 1 << 20);
}
void GameConfig::SetCurrentHighestLevel(int level) {
    Store().SetInt("CurrentHighestLevel", std::max(0, level));
}

std::pair<int, int> GameConfig::ScreenResolution(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return {1920, 1080};
    // Dividing as double keeps the fraction: 1366 by 768 gives 1920.94, returned as 1921 by 1080.
    // A zero height never reaches this division.
    double w = static_cast<double>(screenWidth) / screenHeight * 1080.0;
    return {static_cast<int>(std::nearbyint(w)), 1080};
}

}  // namespace rb
