/// @file
/// User-visible texts looked up by key. The texts come from plain files in the
/// folder "Language/" beside the add-in module: "<module>_en.txt" first, then,
/// when the host's UI runs in another supported language, "<module>_<code>.txt"
/// over it, so English fills every key the language file lacks. A key defined
/// nowhere reads as itself.
///
/// File format: one entry per line, key "=" text, split at the first "=";
/// nothing is trimmed; lines starting with "#" and lines without "=" are
/// skipped; a CR before the LF is dropped; a later entry replaces an earlier one.
///
/// Main thread: only the creation of the process-wide table is guarded; loading
/// and lookups take no lock.
#pragma once

#include <map>
#include <string>

#include "zova/export.h"

namespace ZOVA {

/// Key -> text, ordered byte-wise.
using LocalizationTable = std::map<std::string, std::string>;

/// Adds the entries of one file (UTF-8 path) to `table`; a file that cannot be
/// opened adds nothing. True when the table holds at least one entry afterwards.
ZOVA_API bool loadLocalizationFile(LocalizationTable& table, const std::string& path);

/// Loads the English file and then the host language's file beside the add-in
/// module. False when the module path is unknown or has no folder or name.
/// Throws the host's empty-object exception when the host's language cannot be
/// read (the English entries stay in the table).
ZOVA_API bool loadLocalization(LocalizationTable& table);

/// The process-wide table, loaded first while it is empty (so a missing
/// Language folder costs a load attempt on every lookup).
ZOVA_API LocalizationTable& getLocalizationTable();

/// The text for `key`, or `key` itself when no file defines it.
ZOVA_API std::string localize(const std::string& key);

}  // namespace ZOVA
