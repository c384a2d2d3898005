/*
 * Plays music on one audio source and one-shot sounds on a second, both added to the singleton's
 * own object. The screen calls choose a track and start it at once through Switch, while NextClip
 * only sets a flag that Update acts on once the source is silent. Update also replays a finished
 * track when no advance is due.
 */
#include "sound/GameMusicPlayer.h"

#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "progress/GameConfig.h"

namespace rb {

GameMusicPlayer* GameMusicPlayer::Instance() {
    return Singleton<GameMusicPlayer>::Get();
}

void GameMusicPlayer::Awake() {
    // A refused duplicate leaves here, before it adds sources or a volume listener.
    if (!Singleton<GameMusicPlayer>::Register(this, true)) return;
    if (!source) {
        // Plays each track once; Update starts the next (or the same) when it ends.
        source = gameObject()->AddComponent<AudioSource>();
        source->loop = false;
    }
    if (!soundSource) soundSource = gameObject()->AddComponent<AudioSource>();
    if (GameConfig* cfg = GameConfig::Instance())
        volumeListener_ = cfg->onMusicVolume.Add([this](float v) {
            if (source) source->volume = v;
        });
}

void GameMusicPlayer::OnDestroy() {
    Singleton<GameMusicPlayer>::Unregister(this);
    if (GameConfig* cfg = GameConfig::Instance()) cfg->onMusicVolume.Remove(volumeListener_);
}

float GameMusicPlayer::Volume() const {
    return source ? source->volume : GameConfig::Music() * 0.5f;
}
void GameMusicPlayer::ChangeVolume(float value) {
    if (source) source->volume = value;
}

void GameMusicPlayer::Switch(const AudioClip& c) {
    if (!source) return;
    source->Stop();
    source->clip = c;
    // Half the music setting: 0.8 plays at 0.4.
    source->volume = GameConfig::Music() * 0.5f;
    source->Play();
}

void GameMusicPlayer::StartBgMenu() {
    advanceTrack = paused = false;
    Random& rnd = Engine::current().random();
    // Starts no match track; it only moves the index a later NextClip counts on from.
    if (!clips.empty()) playing = rnd.Range(0, static_cast<int>(clips.size()));
    if (!menuClips.empty()) Switch(menuClips[rnd.Range(0, static_cast<int>(menuClips.size()))]);
}

void GameMusicPlayer::PlayMusicSelectCharacter() {
    advanceTrack = paused = false;
    if (source) source->volume = GameConfig::Music() * 0.5f;
    // Coming back while this track still plays lets it run on instead of restarting.
    if (source && (source->clip.name != selectFighterClip.name || !source->isPlaying()))
        Switch(selectFighterClip);
}

void GameMusicPlayer::Update() {
    // A stopped source looks just like a finished one, so without the paused test the music would
    // restart.
    if (paused || !source || source->isPlaying()) return;
    if (advanceTrack && !clips.empty()) {
        advanceTrack = false;
        // Wraps round: with two clips, index 1 gives 2 % 2 = 0.
        playing = (playing + 1) % static_cast<int>(clips.size());
        source->clip = clips[playing];
    }
    if (source->clip.empty() && !clips.empty()) source->clip = clips[0];
    source->volume = GameConfig::Music() * 0.5f;
    source->Play();
}

void GameMusicPlayer::PlayClip() {
    if (clips.empty()) return;
    playing = Engine::current().random().Range(0, static_cast<int>(clips.size()));
    Switch(clips[playing]);
}

void GameMusicPlayer::NextClip() {
    advanceTrack = true;
    // After PauseMusic the source is already silent, so the next Update starts the following
    // track.
    paused = false;
}

void GameMusicPlayer::PauseMusic() {
    paused = true;
    if (source) source->Stop();
}

void GameMusicPlayer::OneShot(const AudioClip& c) {
    if (!soundSource || GameConfig::Sound() <= 0) return;
    soundSource->volume = GameConfig::Sound();
    soundSource->PlayOneShot(c);
}

}  // namespace rb
