#include "viewer_fixture.h"

namespace e2e {

XvfbServer* ViewerTest::server_ = nullptr;
SlideMatcher* ViewerTest::matcher_ = nullptr;

void ViewerTest::SetUpTestSuite() {
  server_ = new XvfbServer();
  matcher_ = new SlideMatcher();
}

void ViewerTest::TearDownTestSuite() {
  delete matcher_;
  matcher_ = nullptr;
  delete server_;
  server_ = nullptr;
}

void ViewerTest::TearDown() {
  if (viewer_ && HasFailure()) {
    std::cerr << "viewer stderr:\n" << viewer_->stderr_text() << "\n";
  }
  client_.reset();
  viewer_.reset();
}

void ViewerTest::start_viewer() {
  client_ = std::make_unique<XClient>(server_->display_name());
  viewer_ = std::make_unique<ViewerProcess>(VEXLO_VIEWER_PATH, server_->display_name());
  window_ = client_->wait_for_window(viewer_->pid(), kStartTimeout);
  ASSERT_NE(window_, None) << "no window appeared; viewer stderr: " << viewer_->stderr_text();
}

int ViewerTest::slot_on_screen() { return matcher_->identify(client_->capture(window_)); }

int ViewerTest::wait_for_any_slot() {
  int slot = -1;
  wait_until([&] { return (slot = slot_on_screen()) >= 0; }, kStartTimeout);
  return slot;
}

int ViewerTest::wait_for_change_from(int current, std::chrono::milliseconds timeout) {
  int slot = -1;
  const bool changed = wait_until(
      [&] {
        slot = slot_on_screen();
        return slot >= 0 && slot != current;
      },
      timeout);
  return changed ? slot : -1;
}

int ViewerTest::wait_until_standing(std::chrono::milliseconds quiet) {
  int slot = -1;
  auto since = std::chrono::steady_clock::now();
  const bool settled = wait_until(
      [&] {
        const int now = slot_on_screen();
        if (now < 0) return false;
        if (now != slot) {
          slot = now;
          since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - since >= quiet;
      },
      kChangeTimeout + quiet);
  return settled ? slot : -1;
}

int ViewerTest::key_and_wait_for_change(int standing_slot, const std::string& keysym_name, bool with_shift) {
  client_->key(keysym_name, with_shift);
  return wait_for_change_from(standing_slot);
}

std::vector<int> ViewerTest::next_changes(int current, int count) {
  std::vector<int> seen;
  while (static_cast<int>(seen.size()) < count) {
    const int next = wait_for_change_from(current);
    if (next < 0) break;
    seen.push_back(next);
    current = next;
  }
  return seen;
}

}  // namespace e2e
