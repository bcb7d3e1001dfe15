// A test add-in whose entry points were not declared extern "C": the module
// exports only their C++ (mangled) names.
#if defined(_WIN32)
#define MANGLED_EXPORT __declspec(dllexport)
#else
#define MANGLED_EXPORT __attribute__((visibility("default")))
#endif

MANGLED_EXPORT void run() {}
MANGLED_EXPORT void stop() {}
