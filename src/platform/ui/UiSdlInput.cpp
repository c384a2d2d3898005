/*
 * Translates SDL touch, mouse and window events into the interface's pointer calls. The first
 * switch fills in kind, pointer id and a position in output pixels; the second hands that to the
 * matching pointer call and, for Down, Move and Up, keeps the answer in result. Events of no
 * interest return in between with kind None, so they never reach the canvases.
 */
#include "platform/ui/UiSdlInput.h"

#include <SDL.h>

namespace rb::ui {

namespace {
// SDL finger ids are 64-bit; the interface keys pointers by int. Touch ids stay small in practice;
// folding keeps distinct fingers distinct and never lands on the mouse's id.
int FingerId(SDL_FingerID id) {
    // Thirty bits fit a non-negative int, so the cast cannot overflow.
    int v = static_cast<int>(static_cast<uint64_t>(id) & 0x3fffffff);
    return v == kMousePointer ? 0 : v;
}
}  // namespace

SdlPointer FeedSdlEvent(const SDL_Event& e, int outW, int outH, int winW, int winH) {
    SdlPointer p;
    // Mouse scale: a 1600-pixel output on an 800-unit window gives 2, so x 100 becomes 200. A zero
    // window size falls back to 1 instead of dividing by zero.
    const float sx = winW > 0 ? static_cast<float>(outW) / winW : 1.0f;
    const float sy = winH > 0 ? static_cast<float>(outH) / winH : 1.0f;
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            p.kind = e.type == SDL_FINGERDOWN ? SdlPointer::Kind::Down
                     : e.type == SDL_FINGERUP ? SdlPointer::Kind::Up
                                              : SdlPointer::Kind::Move;
            p.pointerId = FingerId(e.tfinger.fingerId);
            p.position = {e.tfinger.x * outW, e.tfinger.y * outH};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can repeat a touch as a mouse event marked SDL_TOUCH_MOUSEID. The finger events
            // already carry it, so letting it through would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return p;
            p.kind = e.type == SDL_MOUSEBUTTONDOWN ? SdlPointer::Kind::Down : SdlPointer::Kind::Up;
            p.pointerId = kMousePointer;
            p.position = {e.button.x * sx, e.button.y * sy};
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return p;
            p.kind = SdlPointer::Kind::Move;
            p.pointerId = kMousePointer;
            p.position = {e.motion.x * sx, e.motion.y * sy};
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_LEAVE)
                return p;
            // Focus gone: nothing may stay held. The mouse leaving: it may never come back to let go.
            p.kind = SdlPointer::Kind::Cancel;
            p.pointerId = kMousePointer;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Fingers are dropped along with the mouse, hence the return before the second
                // switch, which would cancel only the one pointer.
                CancelAllPointers();
                return p;
            }
            break;
        default:
            return p;
    }
    switch (p.kind) {
        case SdlPointer::Kind::Down:
            p.result = PointerDown(p.pointerId, p.position.x, p.position.y);
            break;
        case SdlPointer::Kind::Move:
            p.result = PointerMove(p.pointerId, p.position.x, p.position.y);
            break;
        case SdlPointer::Kind::Up:
            p.result = PointerUp(p.pointerId, p.position.x, p.position.y);
            break;
        case SdlPointer::Kind::Cancel:
            PointerCancel(p.pointerId);
            break;
        case SdlPointer::Kind::None:
            break;
    }
    return p;
}

}  // namespace rb::ui
