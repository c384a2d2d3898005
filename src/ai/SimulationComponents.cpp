/*
 * Fills the shared component registry with the types a fight needs, so that templates and content
 * can create components from a name. The physics and fighter-body types are registered first by
 * their own functions, the rest here one by one. The string is the key that documents use and the
 * template argument is the type that gets built; the two often differ, and changing a string
 * breaks the documents that use it. It also gives the level code a way to find the fighters
 * without depending on the bots' code.
 */
#include "ai/SimulationComponents.h"

#include "ai/BotWorld.h"
#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterVoice.h"
#include "fighter/PartAnimationController.h"
#include "fighter/SandboxScene.h"
#include "fighter/SpiderWebShooter.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "fx/Effects.h"
#include "levels/ArenaHooks.h"
#include "levels/Ground.h"
#include "levels/HazardDropper.h"
#include "levels/MapAnimators.h"
#include "levels/MapPrefab.h"
#include "levels/MovingMapPart.h"
#include "levels/Snake.h"
#include "levels/TrapBomb.h"
#include "levels/TrapJaw.h"
#include "levels/TrapLaser.h"
#include "levels/TrapSpikeRow.h"
#include "levels/Traps.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Particles.h"
#include "platform/render/Sprite.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

namespace rb {

void RegisterSimulationComponents() {
    RegisterPhysicsComponents();
    RegisterFighterBodyComponents();
    auto& r = ComponentRegistry::instance();
    r.Register<Stickman>("Stickman");
    r.Register<FighterLooks>("FighterLooks");
    r.Register<FighterVoice>("FighterVoice");
    r.Register<StickmanPart>("StickmanPart");
    r.Register<StickmanMovement>("StickmanMovement");
    r.Register<PartAnimationController>("PartAnimationController");
    r.Register<StickmanHolder>("StickmanHolder");
    r.Register<SpiderWebShooter>("SpiderWebShooter");
    r.Register<StickmanGrabber>("StickmanGrabber");
    r.Register<StickmanAI>("StickmanAI");
    r.Register<DamageNumber>("ShowHitDame");  // old name, kept for the templates
    r.Register<AudioSource>("AudioSource");
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<Weapon>("Weapon");
    r.Register<Bullet>("Bullet");
    // The key and the class differ here, as they do for several map pieces below; content must use
    // the key, so renaming the class is harmless but renaming the string is not.
    r.Register<IceBlock>("BulletIce");
    r.Register<MapPrefab>("MapPrefab");
    r.Register<MapLimit>("MapLimit");
    r.Register<InstantKill>("InstantKill");
    r.Register<Spike>("Spike");
    r.Register<SpikeBall>("SpikeBall");
    r.Register<ConstantForce>("ConstantForce");
    r.Register<SpikeRoller>("SpikeRoller");
    r.Register<SpikeBridge>("CauGai");
    r.Register<HidingVolume>("StopVisual");
    r.Register<FireTotem>("FireTotem");
    r.Register<Bomb>("Bomb");
    r.Register<Laser>("Laser");
    r.Register<JawTrap>("Bayngoam");
    r.Register<SpikeRowTrap>("gai8");
    r.Register<HazardDropper>("InstntMapNhat");
    r.Register<Snake>("Snakecs");
    r.Register<MovingMapPart>("SpilkeMapbang");
    r.Register<LightSweep>("LightMove");
    r.Register<WaterScroll>("WaterUpDown");
    r.Register<CompassStepper>("MoveRepeat");
    // A snake chases the fighters of the match its scene holds, found through the bots' view of it.
    arena::SetFightersQuery([](Scene& scene) -> const std::vector<Ref<Stickman>>* {
        // Looked up afresh on every call, so no pointer to an old match is kept between scenes. A
        // scene without a match gives null, which the caller must take as no fighters. The result
        // points at the match's own list, so it must not be held after the call's use.
        auto* match = scene.FindObjectOfType<BotWorld>();
        return match ? &match->Fighters() : nullptr;
    });
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<Ground>("Ground");
    r.Register<PlayAudioSourceOnAwake>("PlayAudioSourceOnAwake");
}

}  // namespace rb
