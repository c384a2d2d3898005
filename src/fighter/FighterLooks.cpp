#include "fighter/FighterLooks.h"

#include <iterator>

#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"

namespace rb {

namespace {
constexpr Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1);
}  // namespace

const CostumeRow* CostumeFor(int costume) {
    static const CostumeRow rows[] = {
        {Rgb(166, 68, 53), Rgb(163, 68, 50), false, {}, 0, 0},
        {Rgb(122, 122, 122), Rgb(146, 165, 172), false, {}, 1, 14},
        {Rgb(60, 109, 125), Rgb(56, 107, 124), true, Rgb(15, 23, 37), 2, 2},
        {Rgb(134, 155, 174), Rgb(134, 155, 174), true, Rgb(65, 65, 68), 3, 3},
        {Rgb(130, 105, 79), Rgb(130, 105, 79), false, {}, 4, 4},
        {Rgb(98, 98, 85), Rgb(98, 98, 85), false, {}, 5, 5},
        {Rgb(125, 103, 90), Rgb(125, 103, 90), false, {}, 6, 6},
        {Rgb(24, 103, 19), Rgb(123, 123, 123), false, {}, 7, 7},
        {Rgb(165, 109, 76), Rgb(165, 109, 76), false, {}, 8, 8},
        {Rgb(87, 81, 142), Rgb(163, 162, 174), false, {}, 9, 9},
        {Rgb(251, 53, 53), Rgb(114, 29, 29), true, Color::White(), 10, 13, false, kGrey},
        {Rgb(218, 133, 59), Rgb(94, 113, 113), false, {}, 12, 11, true},
    };
    if (costume < 0 || costume >= static_cast<int>(std::size(rows))) return nullptr;
    return &rows[costume];
}

const HeroColors* HeroColorsFor(int hero) {
    static const HeroColors rows[] = {
        {Rgb(223, 57, 57), Rgb(223, 57, 57), Color::White(), Rgb(223, 57, 57), Color::White(),
         Rgb(223, 57, 57), Color::White()},
        {Rgb(191, 47, 0), Rgb(191, 47, 0), Rgb(191, 47, 0), Rgb(16, 66, 113), Rgb(209, 55, 16),
         Rgb(191, 47, 0), Color::White()},
        {Rgb(91, 161, 26), Rgb(91, 161, 26), Rgb(91, 161, 26), Rgb(91, 161, 26), Rgb(91, 161, 26),
         Rgb(91, 161, 26), kGrey},
        {Rgb(165, 34, 34), Rgb(230, 182, 15), Rgb(165, 34, 34), Rgb(230, 183, 15), Rgb(165, 34, 34),
         Rgb(165, 36, 36), Color::Red()},
        {Rgb(12, 113, 89), Rgb(12, 113, 89), Rgb(2, 142, 109), Rgb(12, 113, 89), Rgb(2, 142, 109),
         Rgb(2, 142, 109), Color::Red()},
        {Rgb(41, 74, 134), Rgb(93, 116, 158), Rgb(41, 74, 134), Rgb(93, 116, 158), Rgb(41, 74, 134),
         Rgb(41, 74, 134), Color::Red()},
        {Rgb(211, 211, 211), Rgb(203, 125, 100), Rgb(203, 125, 100), Rgb(13, 63, 109), Rgb(13, 63, 109),
         Rgb(203, 125, 100), Color::Red()},
        {Rgb(88, 10, 95), Rgb(150, 70, 147), Rgb(88, 10, 95), Rgb(150, 70, 147), Rgb(88, 10, 95),
         Rgb(150, 70, 147), Color::Red()},
    };
    if (hero < 0 || hero >= static_cast<int>(std::size(rows))) return nullptr;
    return &rows[hero];
}

void ProtectHead(Stickman* s) {
    if (s->head)
        if (auto* p = s->head->GetComponent<StickmanPart>()) p->canGetHit = false;
}

}  // namespace rb
