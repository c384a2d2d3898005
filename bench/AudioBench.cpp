// Making every clip at start-up, on one core, and the cost of the music path on the audio thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/MusicMixer.h"

namespace {

using namespace rb::audio;

double SecondsOfAudio(const std::vector<RenderedClip>& clips) {
    double s = 0;
    for (const auto& c : clips) s += static_cast<double>(c.frames()) / rb::synth::kSampleRate;
    return s;
}

// Everything the device makes when it opens.
void BM_SynthesiseAll(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        std::vector<RenderedClip> all = SynthesiseAll();
        seconds = SecondsOfAudio(all);
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["audio_seconds"] = seconds;
}
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond);

void BM_SynthesiseEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& c : ClipTable())
            if (c.kind != ClipKind::Music) benchmark::DoNotOptimize(Synthesise(c.name).pcm.data());
    }
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesiseMusic(benchmark::State& state) {
    std::vector<std::string> music;
    for (const auto& c : ClipTable())
        if (c.kind == ClipKind::Music) music.push_back(c.name);
    const std::string name = music[state.range(0) % music.size()];
    for (auto _ : state) benchmark::DoNotOptimize(Synthesise(name).pcm.data());
    state.SetLabel(name);
}
BENCHMARK(BM_SynthesiseMusic)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One 1024-frame device buffer of music during a crossfade (two tracks at once).
void BM_MusicMixCrossfade(benchmark::State& state) {
    MusicMixer mixer;
    auto a = std::make_shared<Track>(), b = std::make_shared<Track>();
    a->name = "a", b->name = "b";
    a->pcm.assign(44100 * 2, 1000);
    b->pcm.assign(44100 * 2, -1000);
    mixer.Play(a, true, 0);
    mixer.Play(b, true, 1e6f);  // a fade that outlasts the benchmark
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MusicMixCrossfade);

}  // namespace
