#pragma once
// For the platform layers that talk to SDL themselves (app, ui): the SDL objects behind a Renderer.
struct SDL_Window;
struct SDL_Renderer;

namespace rb {
class Renderer;
SDL_Window* SdlWindow(Renderer& renderer);  // nullptr when offscreen
SDL_Renderer* SdlRenderer(Renderer& renderer);
}  // namespace rb
