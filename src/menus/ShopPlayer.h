#pragma once

namespace rb {

// The route from the fighter select to the match, held in static fields that survive scene loads.
struct ShopPlayer {
    static inline int idmodel = 0;  // 0 campaign route, otherwise the endless entry
    static inline int idSence = 0;
    static inline int idweapons = -1;  // index into the start weapons; -1 none
    static inline int idskill = 0;
    static inline int IDChoiThu = 0;  // 1 while a hero is only being tried
    static inline bool ChekBuyWeaponStart = false;
    // Back to a fresh start's route (a new engine in the tests).
    static void Reset() {
        idmodel = idSence = idskill = IDChoiThu = 0;
        idweapons = -1;
        ChekBuyWeaponStart = false;
    }
};

}  // namespace rb
