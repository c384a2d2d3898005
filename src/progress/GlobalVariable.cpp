#include "progress/GlobalVariable.h"

namespace rb {

std::atomic<int> GlobalVariable::timerad{GlobalVariable::kDefaultTimerad};

}  // namespace rb
