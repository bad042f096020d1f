// The ten fields that carry the whole behaviour of the viewer, and the command codes in n.
#pragma once

#include "layout.h"

namespace animation {

// One frame per slide; frame arithmetic is modulo this count.
inline constexpr int kFrameCount = layout::kSlideCount;

// Codes held in AnimationState::n. Requests wait there until the next cycle turns them into
// one of the two states.
namespace command {
inline constexpr int kRunForward = 3;    // request: "+" or ","
inline constexpr int kRunBackward = -1;  // request: "-"
inline constexpr int kStepForward = 2;   // request: stop, or step one frame forward
inline constexpr int kStepBack = -2;     // request: stop, or step one frame back
inline constexpr int kRunning = 1;       // state: running in the direction given by m
inline constexpr int kStanding = 0;      // state: standing still
}  // namespace command

// Pause length set when the cycle starts: the slow start pace.
inline constexpr float kStartPauseLength = 1000000.0F;

struct AnimationState {
  float k = 0.0F;    // pause length: the pause counts 0..k inclusive
  int l = 0;         // current frame, the slot shown: 0..kFrameCount - 1
  int m = 0;         // running backward: 0 or 1
  int mm = 0;        // running forward because of a forward request: 0 or 1
  int n = 0;         // command: a request or a state, see namespace command
  int m1 = 0;        // m saved while mouse-step mode is on
  int mm1 = 0;       // mm saved while mouse-step mode is on
  int n1 = 0;        // n saved while mouse-step mode is on
  int nm = 0;        // mouse-step mode: 0 off, 1 on
  float yyy = 0.0F;  // pointer Y (picture units) at the last move seen in mouse-step mode

  friend bool operator==(const AnimationState&, const AnimationState&) = default;
};

}  // namespace animation
