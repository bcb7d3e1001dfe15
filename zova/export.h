/// @file
/// One macro marks everything the module exports: the entry points and the
/// framework API that machine implementations build on. Everything else in the
/// module is hidden (the build sets hidden visibility by default). ZOVA_BUILD
/// (which ZOVA::zova defines) makes it export; a module that links the
/// framework statically exports its API along with its run and stop.
#pragma once

/// @def ZOVA_API
/// Marks what the module exports: the framework's API and the add-in's
/// `extern "C"` entry points `run` and `stop`. Put it on both, as in
/// `extern "C" ZOVA_API void run()`.

#if defined(_WIN32)
#if defined(ZOVA_BUILD)
#define ZOVA_API __declspec(dllexport)
#else
#define ZOVA_API __declspec(dllimport)
#endif
#else
#define ZOVA_API __attribute__((visibility("default")))
#endif
