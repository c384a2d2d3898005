#pragma once
#include <string>
#include <vector>

#include "levels/Traps.h"
#include "platform/core/Template.h"

namespace rb {

class IceBlock;
class Rigidbody;

// A map part that moves by itself, one of five ways, and goes still between waves.
class MovingMapPart : public TrapRestart {
  public:
    enum class Kind {
        SinkingSpike = 0,     // sinks, hides (maybe jumping sideways) and pops up again
        SlidingPart = 1,      // slides out sideways and back
        IceStream = 2,        // a stream of ice blocks
        TurningPlatform = 3,  // turns slowly about its centre
        IceRows = 4,          // rows of four ice blocks, shifted on alternate rows
    };

    Kind kind = Kind::SinkingSpike;
    Ref<GameObject> spike;         // what a sinking spike moves (this object when unnamed)
    Vec2 jumpRight{}, jumpLeft{};  // local points: the x range of the spike's sideways jumps
    float startDelay = 3;
    float sinkDepth = 0;
    bool jumpsSideways = false;
    Vec2 slideRest{};  // local rest position of a sliding part
    Template iceBlock;
    bool restarted = false;    // RestartTrap has run: StartNew acts only after it
    float slideDirection = 1;  // +1 slides right first, -1 left
    float slideDistance = 0;
    float streamGap = 0.75f;  // least gap between blocks of a stream
    int rowShifted = 1;       // 1: the current row is shifted by half a gap
    int rowBlock = 0;
    float nextRowIn = 2.5f;
    float rowSpacing = 20;
    bool spawning = false;
    std::vector<Ref<IceBlock>> blocks;

    // "modemap", "ObjMove" (child name or path), "posR", "posL", "timedelay", "yStart",
    // "chekMove", "posStartNgag", "IceBullet" (template), "chekDir", "timerandom", "leckR",
    // "timerandomLze", "disBox"
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void RestartTrap() override;
    void StartNew() override;

    // Starts spawning again and lets the tracked blocks move on.
    void ResumeBlocks();

    static constexpr float kSinkSeconds = 0.8f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kTurnDegreesPerSecond = 5;
    static constexpr float kRowGap = 2;
    static constexpr float kResumeDelay = 3.5f;
    static constexpr float kRowShift = 10;

  private:
    Routine SinkCycle(float delay);
    Routine SlideCycle(float delay);
    Routine SlideLocalX(float toX, float seconds);
    Routine Stream();
    Routine Rows();
    Routine Turn();
    void JumpSideways();
    IceBlock* SpawnBlock(Vec2 at);
    void KeepLiveBlocks();

    std::string spikeName_;
    bool slideRestAuthored_ = false;
    RoutineHandle slide_;
    RoutineHandle spawner_;
    Ref<Rigidbody> body_;
};

}  // namespace rb
