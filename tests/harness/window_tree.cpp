/*
 * Wraps XQueryTree in a value that owns its child list, and climbs parents from a window to the
 * root's direct child.
 */
#include "window_tree.h"

namespace harness {

std::optional<TreeNode> query_tree(Display* display, Window window) {
  TreeNode node{None, None, {}};
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &node.root, &node.parent, &children, &count) == 0) return std::nullopt;
  if (children != nullptr) {
    node.children.assign(children, children + count);
    XFree(children);
  }
  return node;
}

Window top_level_of(Display* display, Window window) {
  while (true) {
    const std::optional<TreeNode> node = query_tree(display, window);
    if (!node) return None;
    // A parent of None also ends the climb, so asking about the root itself returns the root.
    if (node->parent == node->root || node->parent == None) return window;
    window = node->parent;
  }
}

}  // namespace harness
