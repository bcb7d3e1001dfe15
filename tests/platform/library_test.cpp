// Loading a shared library as the host loads an add-in: its symbols, and a
// clear error for what cannot be loaded.
#include "platform/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/sandbox.h"

namespace {

#if !defined(_WIN32)
TEST(PlatformLibrary, LoadsALibraryAndFindsItsSymbols) {
    std::string error;
    const platform::LibraryHandle library = platform::loadLibrary(ZOVA_MODULE_PROBE, error);
    ASSERT_NE(library, nullptr) << error;
    // The symbol comes back untyped and is cast to the probe's signature, a function taking
    // nothing and returning int.
    const auto probe = reinterpret_cast<int (*)()>(platform::librarySymbol(library, "zovaModuleProbe"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), 7);
    EXPECT_EQ(platform::librarySymbol(library, "zovaNoSuchSymbol"), nullptr);
    EXPECT_TRUE(platform::freeLibrary(library));
}

TEST(PlatformLibrary, WhatCannotBeLoadedSaysWhy) {
    testsupport::Sandbox sandbox;
    const auto text = sandbox.root() / "notes.so";
    testsupport::writeFile(text, "not a library");
    // A missing file and a file that exists but is no library must both fail, and each error must
    // name the path it was given.
    for (const auto& path : {sandbox.root() / "missing.so", text}) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_EQ(platform::loadLibrary(path.string(), error), nullptr);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}
#endif

// A null handle is treated as no library: no symbol is found in it, and freeing it reports
// success, so a caller may free without checking first.
TEST(PlatformLibrary, NoLibraryHasNoSymbolsAndFreesAsDone) {
    EXPECT_EQ(platform::librarySymbol(nullptr, "zovaModuleProbe"), nullptr);
    EXPECT_TRUE(platform::freeLibrary(nullptr));
}

}  // namespace
