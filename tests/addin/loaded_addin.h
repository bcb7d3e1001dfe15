// The add-in module loaded into a test as the host loads it: by path, with its
// exported run and stop looked up by their undecorated names. Unloaded again
// when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"

class LoadedAddIn {
public:
    LoadedAddIn() {
        std::string error;
        library = platform::loadLibrary(QUELVAR_ADDIN_MODULE, error);
        EXPECT_NE(library, nullptr) << error;
        if (!library) return;
        runEntry = reinterpret_cast<void (*)()>(platform::librarySymbol(library, "run"));
        stopEntry = reinterpret_cast<void (*)()>(platform::librarySymbol(library, "stop"));
        EXPECT_NE(runEntry, nullptr);
        EXPECT_NE(stopEntry, nullptr);
    }
    ~LoadedAddIn() { platform::freeLibrary(library); }
    LoadedAddIn(const LoadedAddIn&) = delete;
    LoadedAddIn& operator=(const LoadedAddIn&) = delete;

    void run() const { runEntry(); }
    void stop() const { stopEntry(); }
    explicit operator bool() const { return runEntry && stopEntry; }

private:
    platform::LibraryHandle library = nullptr;
    void (*runEntry)() = nullptr;
    void (*stopEntry)() = nullptr;
};
