#include "platform/app/Screenshot.h"

#include "platform/core/Log.h"

namespace rb {
bool WriteScreenshot(Engine&, const std::string& path, int, int) {
    LogWarning("screenshots are not available yet: '", path, "' not written");
    return false;
}
}  // namespace rb
