/*
 * Simulates a burst of particles and draws them as circles. Play replaces the current burst using
 * the object's position and rotation at that moment; Update then ages, moves and removes
 * particles, and Draw derives size and colour from age alone. Particles live in world space, so
 * moving the object later does not drag them along.
 */
#include "platform/render/Particles.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Template.h"
#include "platform/render/DrawList.h"

namespace rb {

void ParticleSystem::Configure(const nlohmann::json& j) {
    count = json::Int(j, "count", count);
    lifetime = json::Float(j, "lifetime", lifetime);
    speedMin = json::Float(j, "speedMin", speedMin);
    speedMax = json::Float(j, "speedMax", speedMax);
    spreadDegrees = json::Float(j, "spread", spreadDegrees);
    sizeStart = json::Float(j, "sizeStart", sizeStart);
    sizeEnd = json::Float(j, "sizeEnd", sizeEnd);
    gravity = json::Float(j, "gravity", gravity);
    startColor = json::ColorValue(j, "startColor", startColor);
    endColor = json::ColorValue(j, "endColor", endColor);
    playOnStart = json::Bool(j, "playOnStart", playOnStart);
}

void ParticleSystem::Start() {
    if (playOnStart) Play();
}

void ParticleSystem::Play() {
    Random& rnd = Engine::current().random();
    Vec2 origin = transform().position();
    float base = transform().rotation();
    particles_.clear();
    particles_.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Half the spread falls on either side of the rotation: 90 degrees gives -45 to +45.
        float a = base + rnd.Range(-0.5f, 0.5f) * spreadDegrees * kDeg2Rad;
        float s = rnd.Range(speedMin, speedMax);
        // A random head start of up to 15% of the lifetime, 0.09 s of 0.6 s, staggers the moments
        // at which particles disappear.
        particles_.push_back({origin, Vec2{std::cos(a), std::sin(a)} * s, rnd.Range(0.0f, 0.15f) * lifetime});
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position: from rest with gravity -20 and dt 0.1, v.y becomes -2
        // and the particle drops 0.2 in this step.
        p.v.y += gravity * dt;
        p.p += p.v * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleSystem::Draw(DrawList& list) const {
    for (const auto& p : particles_) {
        // Avoids 0/0 when a burst with zero lifetime is drawn before its first Update.
        float k = lifetime > 0 ? p.age / lifetime : 1;
        list.FillCircle(p.p, Lerp(sizeStart, sizeEnd, k), Color::Lerp(startColor, endColor, k),
                        {0, sortingOrder, Space::World});
    }
}

}  // namespace rb
