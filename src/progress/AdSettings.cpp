/*
 * Defines the shared ad interval, starting at the default.
 */
#include "progress/AdSettings.h"

namespace rb {

std::atomic<int> AdSettings::adInterval{AdSettings::kDefaultAdInterval};

}  // namespace rb
