#pragma once
#include "platform/core/Object.h"

namespace rb {

// Menu and match music; the full player comes with the audio work.
class GameMusicPlayer : public Component {
public:
    bool chekNext = false;
    bool Chekpause = false;
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v; }

private:
    float volume_ = 0.5f;
};

}  // namespace rb
