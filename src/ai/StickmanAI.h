#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace rb {

class Stickman;

enum class AI_MOVEMENT_STATE { IDLE = 0, MOVE_TO_TARGET, KEEP_RANGE, EVADE, SEARCH_WEAPON, ATTACK, JUMP };

// A bot's brain. The decision making comes with the bot work; the fields the fighter and the
// match controller rely on are here.
class StickmanAI : public Component {
public:
    bool readyAttack = true;  // false: asleep until hit or woken
    int moneyKill = 0;        // coins for killing this bot
    int difficulty = 0;
    AI_MOVEMENT_STATE movementState = AI_MOVEMENT_STATE::IDLE;
    Ref<Stickman> stickman;
    Ref<Stickman> target;
    std::vector<Ref<Stickman>> targets;
    void SetMovementState(AI_MOVEMENT_STATE s) { movementState = s; }
    void SetDifficulty(int d) { difficulty = d; }
};

}  // namespace rb
