#include "tutorial/TutorialController.h"

#include "platform/core/Singleton.h"

namespace rb {
TutorialController* TutorialController::instance() {
    return Singleton<TutorialController>::Get();
}
void TutorialController::DeFreezePlayers() {
    ++released;
}
}  // namespace rb
