// Benchmarks of the work the viewer does: decoding a slide, binding them all, showing a slot
// (conversion and present, without pacing), and the pause's counting turns. The window
// benchmarks need a display; bench/run-benchmarks.sh provides one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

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

// A window at the desktop's scale `scale` (asked for as a user would, with GDK_SCALE), its
// slides bound; at a smaller scale where the display is too small for it.
std::unique_ptr<app::VexloKidney> window_at_scale(int scale) {
  setenv("GDK_SCALE", std::to_string(scale).c_str(), 1);
  auto window = std::make_unique<app::VexloKidney>(app::VexloKidney::Pacing::kImmediate);
  for (int slot = 0; slot < animation::kFrameCount; ++slot) window->bind_slot(slot);
  return window;
}

// The one window the window benchmarks draw into, at the scale they ask for; opening it is not
// what is measured. Only one exists at a time: a second window would cover the first, and the
// server copies nothing into a covered window, which would make its presents look cheap.
class Windows {
 public:
  app::VexloKidney& at_scale(int scale) {
    if (window_ == nullptr || scale_ != scale) {
      window_.reset();
      window_ = window_at_scale(scale);
      scale_ = scale;
    }
    return *window_;
  }

  animation::AnimationState animation_state;  // what the pumps' handlers would change

 private:
  std::unique_ptr<app::VexloKidney> window_;
  int scale_ = 0;
};

Windows& shared_windows() {
  static Windows windows;
  return windows;
}

// One decode into a slot: the unit that binding is made of. Each iteration takes the next
// slot, so kFrameCount times the mean is the cost of the slides as they are (their sizes and
// detail differ), not of one slide that many times.
void BM_BindOneSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_windows().at_scale(1);
  int slot = 0;
  for (auto _ : state) {
    window.bind_slot(slot);
    slot = (slot + 1) % animation::kFrameCount;
  }
}
BENCHMARK(BM_BindOneSlot)->Unit(benchmark::kMillisecond);

// Binding as start-up does it: every slot, with a pump after each but the first.
void BM_BindAllSlots(benchmark::State& state) {
  Windows& shared = shared_windows();
  app::VexloKidney& window = shared.at_scale(1);
  for (auto _ : state) {
    for (int slot = 0; slot < animation::kFrameCount; ++slot) {
      window.bind_slot(slot);
      if (slot > 0) window.DoEvents(shared.animation_state);
    }
  }
}
BENCHMARK(BM_BindAllSlots)->Unit(benchmark::kMillisecond);

// A new slot each time, as a running loop shows them: conversion into the window and present,
// at scale 1 and, on a desktop of twice the density, at scale 2 (each pixel a 2 x 2 block).
void BM_ShowNextSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_windows().at_scale(static_cast<int>(state.range(0)));
  if (window.scale() != state.range(0)) state.SkipWithError("the display is too small for this scale");
  int slot = 0;
  for (auto _ : state) {
    slot = (slot + 1) % animation::kFrameCount;
    window.show_slot(slot);
  }
}
BENCHMARK(BM_ShowNextSlot)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// The slot already on screen, as a standing loop shows it every cycle.
void BM_ShowSameSlot(benchmark::State& state) {
  app::VexloKidney& window = shared_windows().at_scale(1);
  window.show_slot(0);
  for (auto _ : state) window.show_slot(0);
}
BENCHMARK(BM_ShowSameSlot)->Unit(benchmark::kMicrosecond);

// One event pump with nothing pending: what every cycle and every binding step pays.
void BM_PumpEvents(benchmark::State& state) {
  Windows& shared = shared_windows();
  app::VexloKidney& window = shared.at_scale(1);
  for (auto _ : state) window.DoEvents(shared.animation_state);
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
