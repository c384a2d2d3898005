#pragma once
#include <functional>

namespace rb {

// The device screen. The app fills in the size; a resolution request goes back to the app.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline int resolutionWidth = 0, resolutionHeight = 0;
    static inline bool fullScreen = false;
    static inline std::function<void(int, int, bool)> onSetResolution;
    static void SetResolution(int w, int h, bool full) {
        resolutionWidth = w;
        resolutionHeight = h;
        fullScreen = full;
        if (onSetResolution) onSetResolution(w, h, full);
    }
};

}  // namespace rb
