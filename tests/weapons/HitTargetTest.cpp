#include <gtest/gtest.h>

#include <vector>

#include "fighter/FighterFixture.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "weapons/Bullet.h"
#include "weapons/HitTarget.h"

using namespace rb;

namespace {

// A target that is not a crate: it only keeps who struck it.
class StrikeLog : public HitTarget {
  public:
    std::vector<Stickman*> strikers;
    void OnStruck(Stickman* by) override { strikers.push_back(by); }
};

class HitTargetTest : public test::FighterTest {
  protected:
    // A fixed box in the air, on the crates' layer.
    StrikeLog* Target(Vec2 center) {
        GameObject* o = scene().CreateObject("Target");
        o->layer = Layers::SupplyBox;
        o->transform().localPosition = center;
        o->AddComponent<BoxCollider>()->size = {2, 2};
        return o->AddComponent<StrikeLog>();
    }
    Ref<GameObject> Fire(Vec2 at, Stickman* shooter) {
        GameObject* o = Instantiate(Template::FromContent("bullets/pistol.json"), at, 0);
        Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
        EXPECT_NE(b, nullptr);
        if (!b) return {};
        b->shooter = shooter;
        b->SetVelocity();
        return o;
    }
};

TEST_F(HitTargetTest, AShotStrikesAnyTargetOnceAndNamesItsShooter) {
    struct Case {
        const char* who;
        bool fired;  // by a fighter, or by nobody (a trap's shot)
    };
    for (Case c : {Case{"fighter", true}, Case{"nobody", false}}) {
        SCOPED_TRACE(c.who);
        TearDown();
        SetUp();
        Stickman* shooter = c.fired ? Spawn({-20, 0}, false) : nullptr;
        StrikeLog* target = Target({6, 10});
        Ref<GameObject> shot = Fire({0, 10}, shooter);
        ASSERT_TRUE(shot);
        Steps(30);
        EXPECT_FALSE(shot);  // spent on the target
        EXPECT_EQ(target->strikers, std::vector<Stickman*>{shooter});
    }
}

}  // namespace
