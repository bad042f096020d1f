// reference-viewer: the floor for "launch to first slide on screen" on an X display. A plain
// Xlib window of the viewer's client size, one TurboJPEG decode of a slide file into shared
// memory, and one XShmPutImage of the slide's visible part where the viewer puts it; then it
// waits, repainting on exposure, until it is killed.
//
// Usage: reference-viewer SLIDE.jpg   (exit status 1 with a message on any failure)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <turbojpeg.h>

#include <cstdio>
#include <vector>

#include "layout.h"

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "reference-viewer: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: reference-viewer SLIDE.jpg");
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return fail("cannot open the slide");
  std::vector<unsigned char> jpeg(1 << 20);
  jpeg.resize(std::fread(jpeg.data(), 1, jpeg.size(), file));
  std::fclose(file);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return fail("cannot open the display");
  const int screen = DefaultScreen(display);
  if (DefaultDepth(display, screen) != 24 || XShmQueryExtension(display) == False) {
    return fail("needs a 24-bit display with shared memory");
  }
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                            layout::kClientWidthPx, layout::kClientHeightPx, 0,
                                            BlackPixel(display, screen), BlackPixel(display, screen));
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XFlush(display);

  // The server maps the window while the slide decodes.
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr, &segment,
                                  layout::kSlideWidthPx, layout::kSlideHeightPx);
  if (image == nullptr) return fail("cannot create a shared image");
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * layout::kSlideHeightPx,
             IPC_CREAT | 0600);
  if (segment.shmid < 0) return fail("cannot create shared memory");
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  tjhandle decoder = tjInitDecompress();
  if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), reinterpret_cast<unsigned char*>(image->data),
                    layout::kSlideWidthPx, image->bytes_per_line, layout::kSlideHeightPx, TJPF_BGRX,
                    0) != 0) {
    return fail("cannot decode the slide");
  }
  const GC gc = DefaultGC(display, screen);
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XShmPutImage(display, window, gc, image, 0, 0, layout::kBorderPx, layout::kBorderPx,
                   layout::kVisibleWidthPx, layout::kVisibleHeightPx, False);
      XSync(display, False);
    }
  }
}
