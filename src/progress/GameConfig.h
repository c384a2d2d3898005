#pragma once
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace rb {

enum class GameMode : int { NORMAL = 0, ENDLESS = 1, TRYFREE = 2 };

// The settings object: the player's stored settings, the campaign's current position, and what the
// menus hand to the next match. One per run, kept across scene loads.
class GameConfig : public Component {
  public:
    // What the next match plays (not stored).
    int selectingWorld = 0;
    int selectingLevel = 0;  // -1 for the endless mode
    bool fromGameplay = false;
    int selectingMode = static_cast<int>(GameMode::NORMAL);
    int tryFreeHero = -1;  // -1 when a world is tried
    int tryFreeMap = 0;
    float soundMultiplier = 1;

    // Raised with the music player's volume (half the setting) whenever the setting changes.
    Event<float> onMusicVolume;

    static GameConfig* Instance();
    void Awake() override;
    void OnDestroy() override;

    // Stored settings, read from the store on every use and written at once. A stored value out of
    // its range reads as the default.
    static int UsingHero();  // -1 the plain fighter, 0 to 7 a hero
    static void SetUsingHero(int hero);
    static float Sound();  // 0 to 1
    static void SetSound(float volume);
    static float Music();
    static void SetMusic(float volume);
    static bool Particles();
    static void SetParticles(bool on);
    static int Control();  // CONTROL_STYLE: 0 one joystick, 1 two joysticks
    static void SetControl(int style);
    static int CurrentHighestWorld();
    static void SetCurrentHighestWorld(int world);
    static int CurrentHighestLevel();
    static void SetCurrentHighestLevel(int level);

    // The window size for a screen: 1080 high, as wide as the screen's aspect needs (a half
    // rounds to even).
    static std::pair<int, int> ScreenResolution(int screenWidth, int screenHeight);
};

}  // namespace rb
