// Loaded by the module test: a symbol whose address lies in this library.
extern "C" __attribute__((visibility("default"))) int zovaModuleProbe() { return 7; }
