#include <gtest/gtest.h>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "support/FighterPoses.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

class SpawnScaleTest : public rb::test::MatchTest {};

// A big hero's legs are longer: once it is back on its feet the hip keeper must hold it at its own
// height, not at the plain fighter's, or it stands crouched for the rest of the match.
TEST_F(SpawnScaleTest, AScaledHeroGetsUpToItsOwnHeight) {
    const float heroScales[] = {1.2f, 1.5f};
    float x = 40;
    for (float scale : heroScales) {
        SCOPED_TRACE(scale);
        x += 40;  // a floor of its own, away from the match's piece
        Ground({x, -1}, {24, 2});
        Ref<Stickman> s = gc->spawner.SpawnFighter(
            {.position = {x, 0}, .bot = true, .hero = 2, .scale = scale, .awake = false});
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->brain && s->movement && s->movement->maintainHeight);
        s->brain->SetEnabled(false);  // stands still
        Steps(20);
        const float standing = s->hip->transform().position().y;
        rb::test::KnockFlat(s.get());
        Steps(100);
        ASSERT_TRUE(s);
        EXPECT_GT(rb::test::MeanHipHeight(s.get(), 50, [this] { Steps(1); }), 0.85f * standing)
            << "stood at " << standing;
    }
}

}  // namespace
