#pragma once

namespace rb {

// Registers, under the names templates and content documents use, every component type a fight
// is made of: the physics bodies, the fighter and its parts, weapons and bullets, the bot brain,
// map pieces and traps, and the effects and sounds their templates carry. It lives here, at the
// top of the simulation, because this is the lowest folder that sees all of them; game/ adds the
// screens' types on top. Calling it again changes nothing.
void RegisterSimulationComponents();

}  // namespace rb
