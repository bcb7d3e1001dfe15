# Read by cpack (CPACK_PROJECT_CONFIG_FILE): which archive this run makes,
# from CPACK_ZOVA_ARCHIVE (cpack -D CPACK_ZOVA_ARCHIVE=AddIn|SDK).
if(CPACK_ZOVA_ARCHIVE STREQUAL "AddIn")
  set(CPACK_COMPONENTS_ALL QuelvarAddIn)
  set(CPACK_PACKAGE_FILE_NAME "QuelvarAddIn-${CPACK_PACKAGE_VERSION}-${CPACK_ZOVA_SYSTEM}")
  # The archive holds the one folder QuelvarAddIn/.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(CPACK_ZOVA_ARCHIVE STREQUAL "SDK")
  set(CPACK_COMPONENTS_ALL SDK Simulator SDKArchive)
  set(CPACK_PACKAGE_FILE_NAME "ZOVA-SDK-${CPACK_PACKAGE_VERSION}-${CPACK_ZOVA_SYSTEM}")
  # One folder named as the archive, holding the prefix (bin/, include/, lib/, share/).
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  message(FATAL_ERROR "Say which archive to make: cpack -D CPACK_ZOVA_ARCHIVE=AddIn or -D CPACK_ZOVA_ARCHIVE=SDK")
endif()
