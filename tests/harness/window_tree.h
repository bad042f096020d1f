// One step of the X window tree: a window's parent and children, as XQueryTree gives them.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace harness {

struct TreeNode {
  Window root;
  Window parent;
  std::vector<Window> children;  // bottom to top
};

// `window`'s place in the tree; nullopt when it is gone (the server's error is ignored by the
// caller's error handler, see XClient).
[[nodiscard]] std::optional<TreeNode> query_tree(Display* display, Window window);

// The child of the root window that holds `window`: a window manager's frame around it, or the
// window itself without one. None if it is gone.
[[nodiscard]] Window top_level_of(Display* display, Window window);

}  // namespace harness
