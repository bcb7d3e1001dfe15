/// @file
/// The framework's version, for machine implementations that check what they
/// build against. Constants only; any thread.
///
/// Compatibility: a module built against MAJOR.MINOR works with any framework
/// of the same MAJOR and at least that MINOR; PATCH changes no interface.
/// The CMake package (find_package(ZOVA 1.0)) applies the same rule.
#pragma once

/// Changes when an interface changes incompatibly.
#define ZOVA_VERSION_MAJOR 1
/// Changes when an interface is added.
#define ZOVA_VERSION_MINOR 0
/// Changes when only the implementation changes.
#define ZOVA_VERSION_PATCH 0
/// "MAJOR.MINOR.PATCH".
#define ZOVA_VERSION_STRING "1.0.0"
