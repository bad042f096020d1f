// Benchmarks of the work the viewer does: decoding a slide, binding all 24, showing a slot
// (draw and present, without vsync), and the pause's counting turns. The window benchmarks
// need a display; bench/run-benchmarks.sh provides one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "animation_state.h"
#include "jpeg_decoder.h"
#include "pause_work.h"
#include "slides.h"
#include "vexlo_kidney.h"

namespace {

void BM_DecodeSlide(benchmark::State& state) {
  decode::JpegDecoder decoder;
  decode::Image image;
  std::string error;
  int slot = 0;
  for (auto _ : state) {
    if (!decoder.decode(slides::jpeg_files()[static_cast<std::size_t>(slot)], image, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(image.pixels.data());
    slot = (slot + 1) % slides::kSlideCount;
  }
}
BENCHMARK(BM_DecodeSlide)->Unit(benchmark::kMillisecond);

// One window for all window benchmarks: opening it is not what is measured.
struct Window {
  Window() : window(video, first_slide, app::VexloKidney::Pacing::kImmediate) {
    for (int slot = 0; slot < animation::kFrameCount; ++slot) window.bind_slot(slot);
  }
  app::FirstSlide first_slide;
  app::SdlVideo video;
  app::VexloKidney window;
};

Window& shared_window() {
  static Window window;
  return window;
}

// One decode and upload into a new texture: the unit that binding is made of. Each
// iteration takes the next slot, so 24 times the mean is the cost of the 24 slides as they
// are (their sizes and detail differ), not of one slide 24 times.
void BM_BindOneSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_window().window;
  int slot = 0;
  for (auto _ : state) {
    window.bind_slot(slot);
    slot = (slot + 1) % animation::kFrameCount;
  }
}
BENCHMARK(BM_BindOneSlot)->Unit(benchmark::kMillisecond);

// Binding as start-up does it: every slot, with a pump after each but the first.
void BM_BindAllSlots(benchmark::State& state) {
  app::VexloKidney& window = shared_window().window;
  for (auto _ : state) {
    for (int slot = 0; slot < animation::kFrameCount; ++slot) {
      window.bind_slot(slot);
      if (slot > 0) window.DoEvents();
    }
  }
}
BENCHMARK(BM_BindAllSlots)->Unit(benchmark::kMillisecond);

void BM_ShowSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_window().window;
  int slot = 0;
  for (auto _ : state) {
    window.show_slot(slot);
    slot = (slot + 1) % animation::kFrameCount;
  }
}
BENCHMARK(BM_ShowSlot)->Unit(benchmark::kMicrosecond);

// One event pump with nothing pending: what every cycle and every binding step pays.
void BM_PumpEvents(benchmark::State& state) {
  app::VexloKidney& window = shared_window().window;
  for (auto _ : state) window.DoEvents();
}
BENCHMARK(BM_PumpEvents)->Unit(benchmark::kMicrosecond);

void BM_PauseTurn(benchmark::State& state) {
  constexpr std::uint64_t kTurns = 100000;
  for (auto _ : state) animation::spin_turns(kTurns);
  state.counters["ns_per_turn"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kTurns),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PauseTurn)->Unit(benchmark::kMillisecond);

void BM_StartPause(benchmark::State& state) {
  for (auto _ : state) animation::spin_turns(static_cast<std::uint64_t>(animation::kStartPauseLength) + 1);
}
BENCHMARK(BM_StartPause)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
