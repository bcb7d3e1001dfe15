# The module exports the framework API that machine implementations build on,
# and nothing of the simulated host.
#   cmake -DMODULE=... -DTOOL=<nm or objdump> -DWINDOWS=<bool> -P check_framework_exports.cmake
# Names are matched in their mangled form ("4ZOVA" + length + name), which is
# the same on Linux and MinGW.
if(WINDOWS)
  execute_process(COMMAND "${TOOL}" -p "${MODULE}" OUTPUT_VARIABLE table RESULT_VARIABLE status)
else()
  execute_process(COMMAND "${TOOL}" -D --defined-only "${MODULE}" OUTPUT_VARIABLE table RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${MODULE}")
endif()

set(framework
  # logging, messages, conversions
  log Message EnableDebugMessages getUI UTF8ToUTF16 UTF16ToUTF8
  # document identity and host lookups
  GetZOVAAttributeValue EnsureUniqueZOVAAttribute randomUUID getCAMProduct getActiveDocument
  getDocumentByEXMIUUID getMachinePath getAddinFileName
  # encodings, hashes, identifiers
  normalizeUUIDString createUUID calculateSHA256FromBuffer calculateSHA256FromString
  calculateRandomSHA256String calculateSHA256BaseURLEncoded encodeBufferBase64 encodeBufferBase64URL
  uriEncodeStringForJavaScript urlEncodeString
  # files and paths
  loadFileIntoBuffer retrieveUserTempPath userTemporaryFolder findTemporaryFileName extractFilePath extractFileName
  # localisation
  loadLocalizationFile loadLocalization getLocalizationTable localize
  # classes
  ZOVA MachineDefinition IExtensibleMachine CommandBase CommandDefinition)
set(missing "")
foreach(name ${framework})
  string(LENGTH "${name}" length)
  if(NOT table MATCHES "4ZOVA${length}${name}")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${MODULE} does not export: ${missing}")
endif()
if(table MATCHES "7hostsim")
  message(FATAL_ERROR "${MODULE} exports parts of the simulated host")
endif()
