// Preloaded into the viewer in sanitizer runs only: libraries are never unloaded, so that
// LeakSanitizer, which reports at exit, can still name the system library (GL driver, D-Bus)
// an allocation came from, and blocks that a loaded library still points to are not leaks.
extern "C" int dlclose(void* /*handle*/) { return 0; }
