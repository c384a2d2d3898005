#pragma once
// For the app's event loop only (game code never sees SDL events).
#include "platform/core/Math.h"
#include "platform/ui/UiCanvas.h"

union SDL_Event;

namespace rb::ui {

struct SdlPointer {
    enum class Kind { None, Down, Move, Up, Cancel };
    Kind kind = Kind::None;  // None: not a pointer event
    int pointerId = 0;       // the finger's id, or kMousePointer
    Vec2 position;           // output pixels, y down
    PointerResult result = PointerResult::Ignored;
};

// Turns a touch or mouse event into a pointer event and hands it to the canvases. Touch positions
// arrive as fractions of the window; mouse positions in window units, which differ from output pixels
// on high-DPI screens. Pointers the interface ignored are the joysticks' and the game's.
SdlPointer FeedSdlEvent(const SDL_Event& event, int outputWidth, int outputHeight, int windowWidth,
                        int windowHeight);

}  // namespace rb::ui
