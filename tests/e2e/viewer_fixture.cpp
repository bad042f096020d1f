/*
 * Keeps one Xvfb server, a slide matcher and, if asked for, a window manager for the whole suite,
 * and a fresh viewer, X client and ScreenWatch for each test. start_viewer must run before any
 * other helper, since look reads the watch it makes. look turns each raw look at the window into a
 * slot change carrying the presents counted since the previous change. The waiting helpers build
 * on look and feed each change to a StepPattern, failing at the first one it cannot give.
 */
#include "viewer_fixture.h"

namespace e2e {

XvfbServer* ViewerTest::server_ = nullptr;
harness::WindowManager* ViewerTest::window_manager_ = nullptr;
SlideMatcher* ViewerTest::matcher_ = nullptr;

void ViewerTest::SetUpTestSuite() {
  server_ = new XvfbServer();
  // The suite's window manager starts only when this variable is set and not empty.
  const char* with_window_manager = std::getenv("VEXLO_E2E_WINDOW_MANAGER");
  if (with_window_manager != nullptr && with_window_manager[0] != '\0') {
    window_manager_ = new harness::WindowManager(server_->display_name());
  }
  matcher_ = new SlideMatcher();
}

void ViewerTest::TearDownTestSuite() {
  delete matcher_;
  matcher_ = nullptr;
  // Deleting a null pointer does nothing, so this also holds when no window manager was started.
  delete window_manager_;
  window_manager_ = nullptr;
  delete server_;
  server_ = nullptr;
}

void ViewerTest::TearDown() {
  // The viewer's stderr is printed only for a failed test that started a viewer.
  if (viewer_ && HasFailure()) {
    std::cerr << "viewer stderr:\n" << viewer_->stderr_text() << "\n";
  }
  // The watch goes before the client it uses.
  watch_.reset();
  client_.reset();
  viewer_.reset();
}

void ViewerTest::start_viewer(const ViewerOptions& options) {
  watch_.reset();  // it uses the client
  client_ = std::make_unique<XClient>(server_->display_name());
  viewer_ = std::make_unique<ViewerProcess>(viewer_command(), server_->display_name(), options);
  window_ = client_->wait_for_window(viewer_->pid(), kStartTimeout);
  ASSERT_NE(window_, None) << "no window appeared; viewer stderr: " << viewer_->stderr_text();
  watch_ = std::make_unique<ScreenWatch>(*client_, window_, *matcher_);
  // No slot seen yet, so the first slot look reports comes with advance 0.
  last_slot_ = -1;
  presents_since_last_slot_ = 0;
}

std::optional<ViewerTest::Change> ViewerTest::look() {
  const ScreenWatch::Look seen = watch_->look();
  // Presents add up on every look, also on looks that see no new slot, so a change carries all
  // presents since the previous change.
  presents_since_last_slot_ += seen.presents;
  // A look that identifies no slot (negative) or the same slot yields no change.
  if (seen.slot < 0 || seen.slot == last_slot_) return std::nullopt;
  const Change change{seen.slot, last_slot_ < 0 ? 0 : plus(seen.slot, -last_slot_),
                      presents_since_last_slot_};
  last_slot_ = seen.slot;
  presents_since_last_slot_ = 0;
  return change;
}

// Returns -1 if no slot is seen within kStartTimeout, since start_viewer left last_slot_ at -1.
int ViewerTest::wait_for_any_slot() {
  wait_until(
      [&] {
        look();
        return last_slot_ >= 0;
      },
      kStartTimeout);
  return last_slot_;
}

std::optional<ViewerTest::Change> ViewerTest::wait_for_change(std::chrono::milliseconds timeout) {
  std::optional<Change> change;
  // Empty if no change comes within the timeout.
  wait_until([&] { return (change = look()).has_value(); }, timeout);
  return change;
}

::testing::AssertionResult ViewerTest::follow(StepPattern pattern, int presents, bool to_last_phase) {
  int judged = 0;
  // Keeps judging until at least presents presents are judged and, when to_last_phase is set, the
  // pattern is in its last phase; five changes one present apart satisfy presents = 5.
  while (judged < presents || (to_last_phase && !pattern.in_last_phase())) {
    const std::optional<Change> change = wait_for_change();
    if (!change) {
      return ::testing::AssertionFailure() << "the slide stopped changing after " << judged << " presents";
    }
    // The first change the pattern rejects ends the follow with a failure.
    if (!pattern.take(change->advance, change->presents)) {
      return ::testing::AssertionFailure() << "slot " << change->slot << " came " << change->advance
                                           << " frames on after " << change->presents << " presents (after "
                                           << judged << " judged presents), which the pattern cannot give";
    }
    judged += change->presents;
  }
  return ::testing::AssertionSuccess();
}

int ViewerTest::stand_following(StepPattern pattern, bool to_last_phase, std::chrono::milliseconds quiet) {
  auto since = std::chrono::steady_clock::now();
  std::optional<Change> broke_at;
  const bool settled = wait_until(
      [&] {
        const int presents_before = presents_since_last_slot_;
        const std::optional<Change> change = look();
        // A present without a new slot also restarts the quiet time, so standing means neither
        // slot changes nor presents for quiet.
        if (change || presents_since_last_slot_ != presents_before) since = std::chrono::steady_clock::now();
        if (change && !pattern.take(change->advance, change->presents)) {
          broke_at = change;
          return true;
        }
        // A slot must have been seen, so an empty window does not count as standing.
        return last_slot_ >= 0 && std::chrono::steady_clock::now() - since >= quiet;
      },
      kChangeTimeout + quiet);
  if (broke_at) {
    ADD_FAILURE() << "slot " << broke_at->slot << " came " << broke_at->advance << " frames on after "
                  << broke_at->presents << " presents, which the pattern cannot give";
    return -1;
  }
  if (!settled) {
    ADD_FAILURE() << "the loop did not stand still";
    return -1;
  }
  // The loop stood still, but before the pattern finished.
  if (to_last_phase && !pattern.in_last_phase()) {
    ADD_FAILURE() << "the loop stood on slot " << last_slot_ << " before doing all it should";
    return -1;
  }
  return last_slot_;
}

int ViewerTest::key_and_stand(const std::string& keysym_name, bool with_shift, StepPattern pattern,
                              bool to_last_phase) {
  // The trace names the key and the slot it was pressed on.
  SCOPED_TRACE(keysym_name + " from slot " + std::to_string(last_slot_));
  client_->key(keysym_name, with_shift);
  return stand_following(std::move(pattern), to_last_phase);
}

}  // namespace e2e
