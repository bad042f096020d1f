// Benchmarks of the work the viewer does: decoding a slide, binding them all, showing a slot
// (conversion and present, without pacing), and the pause's counting turns. The window
// benchmarks need a display; bench/run-benchmarks.sh provides one.
#include <benchmark/benchmark.h>

#include "animation_state.h"
#include "jpeg_decoder.h"
#include "layout.h"
#include "pause_work.h"
#include "slides.h"
#include "vexlo_kidney.h"

namespace {

// Into the compact planes the viewer keeps, and on into pixels: the two halves of what a slide
// costs, once at binding and then at every show of a new slot.
void BM_DecodeSlideToPlanes(benchmark::State& state) {
  decode::JpegDecoder decoder;
  decode::YuvPicture picture;
  int slot = 0;
  for (auto _ : state) {
    decoder.decode_slide(slot, slides::jpeg_files()[static_cast<std::size_t>(slot)], picture);
    benchmark::DoNotOptimize(picture.plane(0));
    slot = (slot + 1) % layout::kSlideCount;
  }
}
BENCHMARK(BM_DecodeSlideToPlanes)->Unit(benchmark::kMillisecond);

void BM_PlanesToPixels(benchmark::State& state) {
  decode::JpegDecoder decoder;
  decode::YuvPicture picture;
  decoder.decode_slide(0, slides::jpeg_files()[0], picture);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(layout::kVisibleWidthPx) *
                                    layout::kVisibleHeightPx);
  for (auto _ : state) {
    decoder.to_pixels(picture, layout::kVisibleWidthPx, layout::kVisibleHeightPx, decode::kXrgb32,
                      reinterpret_cast<unsigned char*>(pixels.data()), layout::kVisibleWidthPx * 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PlanesToPixels)->Unit(benchmark::kMillisecond);

// One window for all window benchmarks: opening it is not what is measured.
struct Window {
  Window() : window(app::VexloKidney::Pacing::kImmediate) {
    for (int slot = 0; slot < animation::kFrameCount; ++slot) window.bind_slot(slot);
  }
  app::SdlVideo video;
  app::VexloKidney window;
  animation::AnimationState animation_state;  // what the pumps' handlers would change
};

Window& shared_window() {
  static Window window;
  return window;
}

// One decode into a slot: the unit that binding is made of. Each iteration takes the next
// slot, so kFrameCount times the mean is the cost of the slides as they are (their sizes and
// detail differ), not of one slide that many times.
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
  Window& shared = shared_window();
  for (auto _ : state) {
    for (int slot = 0; slot < animation::kFrameCount; ++slot) {
      shared.window.bind_slot(slot);
      if (slot > 0) shared.window.DoEvents(shared.animation_state);
    }
  }
}
BENCHMARK(BM_BindAllSlots)->Unit(benchmark::kMillisecond);

// A new slot each time, as a running loop shows them: conversion into the window and present.
void BM_ShowNextSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_window().window;
  int slot = 0;
  for (auto _ : state) {
    slot = (slot + 1) % animation::kFrameCount;
    window.show_slot(slot);
  }
}
BENCHMARK(BM_ShowNextSlot)->Unit(benchmark::kMicrosecond);

// The slot already on screen, as a standing loop shows it every cycle.
void BM_ShowSameSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_window().window;
  window.show_slot(0);
  for (auto _ : state) window.show_slot(0);
}
BENCHMARK(BM_ShowSameSlot)->Unit(benchmark::kMicrosecond);

// One event pump with nothing pending: what every cycle and every binding step pays.
void BM_PumpEvents(benchmark::State& state) {
  Window& shared = shared_window();
  for (auto _ : state) shared.window.DoEvents(shared.animation_state);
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
