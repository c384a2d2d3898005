#pragma once
// What the fighters and the match controller reach of the match screen, camera and effects.
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "match/Camera.h"
#include "match/IngameUIController.h"
