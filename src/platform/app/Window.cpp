/*
 * Runs the windowed game loop. Each pass drains SDL's events into Input, the UI and the audio
 * device, reads the first controller's sticks, advances the engine by the measured time, then
 * draws and shows the scene. Mouse and finger positions are both turned into output pixels before
 * they reach Input, so the pointer handler deals with one unit. The loop ends on a quit event, a
 * quit request from the engine, the time limit, or a result during autoplay; then the handler is
 * removed and the controllers and the sound are closed.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include <iostream>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/render/View.h"
#include "platform/services/AdsService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"

namespace rb {

namespace {

// Several key codes may share one game key. *out is written only when the result is true, so a
// caller may read it only then.
bool MapKey(SDL_Keycode k, Input::Key* out) {
    using K = Input::Key;
    switch (k) {
        case SDLK_LEFT:
        case SDLK_a:
            *out = K::Left;
            return true;
        case SDLK_RIGHT:
        case SDLK_d:
            *out = K::Right;
            return true;
        case SDLK_UP:
        case SDLK_w:
            *out = K::Up;
            return true;
        case SDLK_SPACE:
            *out = K::Jump;
            return true;
        case SDLK_DOWN:
        case SDLK_s:
            *out = K::Down;
            return true;
        case SDLK_j:
        case SDLK_f:
        case SDLK_RETURN:
            *out = K::Attack;
            return true;
        case SDLK_k:
        case SDLK_LSHIFT:
            *out = K::Block;
            return true;
        case SDLK_q:
        case SDLK_g:
            *out = K::Drop;
            return true;
        case SDLK_p:
            *out = K::Pause;
            return true;
        case SDLK_1:
            *out = K::Heal;
            return true;
        case SDLK_2:
            *out = K::Shield;
            return true;
        case SDLK_3:
            *out = K::Buff;
            return true;
        case SDLK_4:
            *out = K::Weapon;
            return true;
        default:
            return false;
    }
}

// Keeps MapKey's contract: *out is written only on true. The D-pad gives the same directions as
// the arrow keys, while the sticks come in separately through Axis.
bool MapButton(Uint8 b, Input::Key* out) {
    using K = Input::Key;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            *out = K::Jump;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            *out = K::Attack;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            *out = K::Block;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            *out = K::Drop;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            *out = K::Pause;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            *out = K::Heal;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            *out = K::Shield;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            *out = K::Buff;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            *out = K::Weapon;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            *out = K::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            *out = K::Right;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            *out = K::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            *out = K::Down;
            return true;
        default:
            return false;
    }
}

// Scales a raw reading to -1..1 with a dead zone. SDL's lowest value, -32768, gives slightly less
// than -1, which the clamp corrects. A reading of 4000 is 0.122 and becomes 0; 5000 is 0.153 and
// passes unchanged, so the value jumps at the edge of the zone instead of growing from 0.
float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    float v = SDL_GameControllerGetAxis(c, a) / 32767.0f;
    return std::fabs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// The early return needs no cleanup of its own: the pointer handler is not added yet, and
// AudioDevice closes itself in its destructor.
int RunWindow(Engine& engine, const AppOptions& o, const GameHooks& hooks) {
    // Touches arrive once each, by finger id; the mouse is a pointer of its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        LogWarning("game controllers unavailable: ", SDL_GetError());
    // Sound is optional: without a device the game runs silent.
    audio::AudioDevice sound;
    sound.Open();
    auto renderer = Renderer::CreateForWindow("Ragbrawl", o.width, o.height);
    if (!renderer) {
        LogError("could not open a window; run with --headless");
        return 1;
    }
    // The interface is asked first; what it leaves goes to the on-screen sticks.
    int uiHandler = Input::AddPointerHandler(
        [](Input::PointerPhase phase, const Input::Pointer& p) {
            // Only a press can be declined, by returning false when the UI did not consume it;
            // moves and releases return true whatever the UI did with them.
            switch (phase) {
                case Input::PointerPhase::Down:
                    return ui::PointerDown(p.id, p.position.x, p.position.y) == ui::PointerResult::Consumed;
                case Input::PointerPhase::Move:
                    ui::PointerMove(p.id, p.position.x, p.position.y);
                    return true;
                case Input::PointerPhase::Up:
                    ui::PointerUp(p.id, p.position.x, p.position.y);
                    return true;
            }
            return false;
        },
        100);
    // Opened controllers in order of arrival. Sticks are read from the first one, while button
    // events are taken from whichever controller sends them.
    std::vector<SDL_GameController*> pads;
    // A machine without a touch screen is played on keys until a controller or a finger says
    // otherwise; a phone starts with its on-screen sticks.
    if (SDL_GetNumTouchDevices() == 0) Input::SetLastDevice(Input::Device::Keyboard);
    // Timing starts after the window and the sound are set up, so the first step does not include
    // that work.
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // With no screenshot asked for, shotTaken starts true and the capture below is never entered.
    bool running = true, shotTaken = o.screenshot.empty();
    bool shotFailed = false;
    double limit = o.seconds > 0 ? o.seconds : 0;
    // Mouse events come in window units, which differ from output pixels on high-density displays.
    // With a window 1280 wide and an output 2560 wide, kx is 2 and x = 100 becomes 200. A window
    // size of zero gives a factor of 1 instead of a division by zero.
    auto toPixels = [&](float x, float y) {
        PixelSize win = renderer->windowSize(), out = renderer->outputSize();
        float kx = win.width > 0 ? static_cast<float>(out.width) / win.width : 1;
        float ky = win.height > 0 ? static_cast<float>(out.height) / win.height : 1;
        return Vec2{x * kx, y * ky};
    };
    DrawList list;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                // Both events take these steps, so one trip to the background can run them twice
                // and they have to bear repeating. The store is flushed here because a phone may
                // end a suspended app without further notice.
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND:
                    if (hooks.onFocusLost) hooks.onFocusLost(engine);
                    KeyValueStore::instance().Flush();
                    sound.PauseAll();
                    if (auto ads = ads::Service()) ads->OnApplicationPause(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    sound.ResumeAll();
                    if (auto ads = ads::Service()) ads->OnApplicationPause(false);
                    break;
                case SDL_WINDOWEVENT:
                    // The release of a held pointer may never reach a window that lost focus, so
                    // presses in progress are cancelled. Sound keeps playing unless the window was
                    // minimised.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                        e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        ui::CancelAllPointers();
                        if (hooks.onFocusLost) hooks.onFocusLost(engine);
                        KeyValueStore::instance().Flush();
                    }
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        sound.PauseAll();
                        if (auto ads = ads::Service()) ads->OnApplicationPause(true);
                    }
                    // Undoes what minimising did to the sound and the ads; whatever the focus hook
                    // paused is not resumed here.
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                        sound.ResumeAll();
                        if (auto ads = ads::Service()) ads->OnApplicationPause(false);
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // Escape and the phone's back button close the top window or go back a screen.
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                        // A held key repeats its KEYDOWN and would close one window after another,
                        // so only the first press counts. The release ends here too and never
                        // reaches MapKey.
                        if (e.type == SDL_KEYDOWN && !e.key.repeat) ui::Back();
                        break;
                    }
                    Input::Key k;
                    // Auto-repeat is dropped, so holding a key is one press. k has no value until
                    // MapKey returns true.
                    if (!e.key.repeat && MapKey(e.key.keysym.sym, &k))
                        Input::SetKey(k, e.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    // The mouse is pointer -1. Finger ids are masked to be non-negative below, so
                    // the two cannot be confused.
                    if (e.button.button == SDL_BUTTON_LEFT)
                        Input::SendPointer(Input::PointerPhase::Down, -1, toPixels(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    // Motion is passed on only while the left button is held; hovering sends
                    // nothing.
                    if (e.motion.state & SDL_BUTTON_LMASK)
                        Input::SendPointer(Input::PointerPhase::Move, -1, toPixels(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        Input::SendPointer(Input::PointerPhase::Up, -1, toPixels(e.button.x, e.button.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Finger positions are fractions of the window, so the output size scales them
                    // directly: 0.5 on an output 1920 wide is 960.
                    PixelSize out = renderer->outputSize();
                    Vec2 p{e.tfinger.x * out.width, e.tfinger.y * out.height};
                    // The low 30 bits of SDL's 64-bit id fit a non-negative int, and one finger
                    // keeps the same value from press to release.
                    int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                    auto phase = e.type == SDL_FINGERDOWN ? Input::PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? Input::PointerPhase::Up
                                                          : Input::PointerPhase::Move;
                    if (e.type == SDL_FINGERDOWN) Input::SetLastDevice(Input::Device::Touch);
                    Input::SendPointer(phase, id, p);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    // In this event "which" is a device index, as SDL_GameControllerOpen expects.
                    // SDL also sends the event for controllers plugged in before the start, so no
                    // separate scan is needed.
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                        pads.push_back(c);
                        LogInfo("game controller: ", SDL_GameControllerName(c));
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    Input::Key k;
                    if (MapButton(e.cbutton.button, &k))
                        Input::SetKey(k, e.type == SDL_CONTROLLERBUTTONDOWN, Input::Device::Gamepad);
                    break;
                }
                default:
                    break;
            }
        }
        if (!pads.empty()) {
            SDL_GameController* c = pads.front();
            // SDL's vertical axes grow downwards; the minus makes up positive.
            Input::SetLeftStick({Axis(c, SDL_CONTROLLER_AXIS_LEFTX), -Axis(c, SDL_CONTROLLER_AXIS_LEFTY)});
            Input::SetRightStick({Axis(c, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(c, SDL_CONTROLLER_AXIS_RIGHTY)});
            // Takes more than half a deflection, so a slightly drifting stick does not take over
            // from the keys or a finger.
            if (Input::LeftStick().Length() > 0.5f || Input::RightStick().Length() > 0.5f)
                Input::SetLastDevice(Input::Device::Gamepad);
        }

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>((now - last) / freq);
        last = now;
        // After a stall of 2 s the game moves on by 0.1 s; the rest is dropped, not caught up
        // later, because last has already been moved to now.
        engine.Frame(std::min(dt, 0.1f));
        if (hooks.afterFrame) hooks.afterFrame(engine);
        {
            // Read anew each frame, since a window can be resized or moved to a display of another
            // density. At zero size the previous scale stays.
            PixelSize win = renderer->windowSize(), out = renderer->outputSize();
            if (win.width > 0 && win.height > 0)
                ui::SetWindowScale(static_cast<float>(out.width) / win.width,
                                   static_cast<float>(out.height) / win.height);
        }
        ui::ReportFrame();

        PixelSize px = renderer->outputSize();
        Screen::width = px.width;
        Screen::height = px.height;
        Camera2D camera = view::SceneCamera(engine.scene(), px.width, px.height);
        list.Clear();
        view::DrawScene(engine.scene(), camera, list);
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, camera);
        // Drawn after the scene, so that the fade covers it.
        if (engine.fadeAlpha() > 0) renderer->DrawFade(engine.fadeAlpha());
        double t = engine.timeState().time;
        // The 1e-9 absorbs rounding in the summed time: steps that should add up to 1.0 may end
        // just short of it, and the shot would come a frame late. shotTaken is set before the
        // write, so a failed save is not tried again every frame.
        if (!shotTaken && t + 1e-9 >= o.screenshotAt) {
            shotTaken = true;
            if (!renderer->SavePNG(o.screenshot)) {
                LogError("could not write the screenshot '", o.screenshot, "'");
                shotFailed = true;
            }
        }
        renderer->EndFrame();
        if (hooks.result) {
            nlohmann::json r = hooks.result(engine, o);
            if (!r.is_null()) {
                std::cout << r.dump() << std::endl;
                // Only an autoplayed run ends on a result; otherwise the line is printed and the
                // window stays open.
                if (o.autoplay) running = false;
            }
        }
        // Checked after drawing, so a screenshot due exactly at the limit is still taken.
        if (limit > 0 && t >= limit) running = false;
        if (engine.quitRequested()) running = false;
    }
    // The handler list outlives this function, so the handler has to be taken out by the id it was
    // given.
    Input::RemovePointerHandler(uiHandler);
    for (auto* c : pads) SDL_GameControllerClose(c);
    sound.Close();
    return shotFailed ? kExitFailed : 0;
}

}  // namespace rb
