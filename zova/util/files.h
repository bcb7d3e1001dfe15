/// @file
/// File and path helpers offered to machine implementations. All paths are
/// UTF-8. Stateless; any thread.
///
/// Temporary folders: Windows names two, "TMP" and "TEMP", and they are usually
/// the same folder. When they differ, the host and the framework go by these
/// rules:
/// - the user's files (the add-in's 3MF export, what a scenario names as
///   "${TEMP}") go under "TEMP": call userTemporaryFolder();
/// - the system's temporary folder is "TMP" first, then "TEMP" (then
///   "USERPROFILE", then the Windows folder); retrieveUserTempPath() and
///   findTemporaryFileName() follow that order, and so does the host when it
///   writes a setup's machine file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zova/export.h"

namespace ZOVA {

/// Replaces `buffer` with the file's bytes. Throws std::runtime_error
/// ("could not read file: " + path) when the file cannot be opened or read;
/// after a short read `buffer` holds the file's size with what was read.
ZOVA_API void loadFileIntoBuffer(const std::string& path, std::vector<uint8_t>& buffer);

/// The system's temporary folder ("TMP" first) with its trailing separator; ""
/// when its name is longer than 260 units. Throws std::runtime_error("could not
/// get temp file path") when the system cannot tell.
ZOVA_API std::string retrieveUserTempPath();

/// The user's temporary folder, where files the user is to open go: "TEMP" as
/// it is set, or, when "TEMP" is unset, empty or not valid text, the system's
/// temporary folder (retrieveUserTempPath()) without its trailing separator.
/// "" when neither can be found; never throws.
ZOVA_API std::string userTemporaryFolder();

/// A path in the temporary folder, `prefix` + a fresh UUID + `extension` ("3mf"
/// and ".3mf" alike), that does not exist yet; the file is not created, so
/// another process may still take the name first. Throws std::runtime_error:
/// "empty temporary file base path", or "could not create temporary file path"
/// when `maxAttempts` is 0 or every candidate exists.
ZOVA_API std::string findTemporaryFileName(const std::string& prefix, const std::string& extension,
                                           uint32_t maxAttempts);

/// The folder part of `path` with "/" separators and without the last one;
/// "" when there is no separator.
ZOVA_API std::string extractFilePath(const std::string& path);
/// The part after the last separator, without what follows its last "." when
/// `withExtension` is false.
ZOVA_API std::string extractFileName(const std::string& path, bool withExtension);

}  // namespace ZOVA
