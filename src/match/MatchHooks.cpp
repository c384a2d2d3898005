// The match screen lives in IngameUIController.cpp; this header only gathers what the match needs.
#include "match/MatchHooks.h"
