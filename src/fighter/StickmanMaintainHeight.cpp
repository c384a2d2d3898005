/*
 * Pushes a body up or down each physics step towards a target height, taken from a downward ray to
 * the ground or from another object. When the ray hits nothing, the last known ground height stays
 * in use.
 */
#include "fighter/StickmanMaintainHeight.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"

namespace rb {

void StickmanMaintainHeight::Configure(const nlohmann::json& j) {
    desiredHeight = json::Float(j, "desiredHeight", desiredHeight);
    pullUpForce = json::Float(j, "pullUpForce", pullUpForce);
    leadTime = json::Float(j, "leadTime", leadTime);
}

void StickmanMaintainHeight::Start() {
    if (!rigidbody) rigidbody = GetComponent<Rigidbody>();
    groundHeight = transform().position().y - desiredHeight;
}

bool StickmanMaintainHeight::LiftOffGround() const {
    return transform().position().y > groundHeight + desiredHeight + 2;
}

void StickmanMaintainHeight::FixedUpdate() {
    if (!allowMaintain) return;
    Rigidbody* body = rigidbody.get();
    if (!body) return;
    Vec2 hip = body->position();
    RaycastHit hit;
    if (Physics::Raycast(hip, {0, -1}, rayLength, &hit, Layers::Bit(Layers::Ground)))
        groundHeight = hit.point.y;
    float target = groundHeight + desiredHeight;
    if (GameObject* rel = inRelationTo.get()) target = rel->transform().TransformPoint({0, desiredHeight}).y;
    float e = target - (hip.y + body->velocity().y * leadTime);
    // The predicted error is scaled over 0.3 units: target 3, hip at 2.5 rising at 1 with a lead
    // of 0.3 gives 0.2, so two thirds of the force. Beyond 0.3 the push is full.
    float k = std::min(std::fabs(e) / 0.3f, 1.0f) * Sign(e);
    body->AddForce({0, k * pullUpForce * Time::fixedDeltaTime()}, ForceMode::Impulse);
}

}  // namespace rb
