#pragma once
// What the fighters and the match controller reach of the match screen, camera and effects.
#include "match/Camera.h"
#include "match/Effects.h"
#include "match/IngameUIController.h"
