/*
 * Defines the shared atomic ad interval, starting at its default.
 */
#include "progress/GlobalVariable.h"

namespace rb {

std::atomic<int> GlobalVariable::adInterval{GlobalVariable::kDefaultAdInterval};

}  // namespace rb
