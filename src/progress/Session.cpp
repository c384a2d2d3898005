/*
 * Keeps the state of one run reachable through Current() and decides whether the start weapon
 * chosen in the menus may go to a fighter.
 */
#include "progress/Session.h"

namespace rb {

namespace {
Session fallbackSession;
Session* installedSession = nullptr;
}  // namespace

Session& Session::Current() {
    return installedSession ? *installedSession : fallbackSession;
}

bool Session::StartWeaponAllowed(int mode, int world, int level, int hero) const {
    const StartWeaponPass& p = startWeaponPass;
    if (request.startWeapon == -1 || p.weapon != request.startWeapon) return false;
    const bool sameLevel = p.mode == mode && p.world == world && p.level == level;
    switch (p.kind) {
        case StartWeaponPass::Kind::Paid:
            return sameLevel;
        case StartWeaponPass::Kind::Free:
            return p.hero == hero;
        case StartWeaponPass::Kind::Try:
            return sameLevel && !request.startWeaponPaid;
        default:
            return false;
    }
}

void Session::StartWeaponHandedOut() {
    request.startWeaponPaid = true;
    // Paid and Free passes stay, so StartWeaponAllowed says yes again after a restart; a cleared
    // pass has kind None and fails there.
    if (startWeaponPass.kind == StartWeaponPass::Kind::Try) startWeaponPass = {};
}

void Session::Install(Session* session) {
    installedSession = session;
}

}  // namespace rb
