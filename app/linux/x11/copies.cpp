#include "copies.h"

#include <string>

namespace app::x11 {

int claim_copy_number(Display* display, Window window, int most_copies) {
  for (int number = 0; number < most_copies; ++number) {
    const std::string name = "_VEXLO_KIDNEY_COPY_" + std::to_string(number);
    const Atom selection = XInternAtom(display, name.c_str(), False);
    if (XGetSelectionOwner(display, selection) != None) continue;
    // Another copy starting at the same moment may take it first: the owner read back decides.
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) == window) return number;
  }
  return most_copies;
}

}  // namespace app::x11
