# Release archives, made with CPack by script/package:
#   QuelvarAddIn-<version>-win64.zip         the QuelvarAddIn component: the folder a printer owner drops in
#   ZOVA-SDK-<version>-<system>.tar.gz/.zip  the SDK and Simulator components (and README.md on top): the
#                                            headers, libraries, CMake package, ostrel-sim, API reference
# <version> is ZOVA_VERSION (zova/version.h). Which archive one cpack run makes
# is chosen with -D CPACK_ZOVA_ARCHIVE=AddIn|SDK (packaging/archive.cmake).
# CPack stamps every entry with SOURCE_DATE_EPOCH when it is set (script/package
# sets it from the commit) and writes each component's files in sorted order,
# so that one commit gives the same bytes.

# The printer owner's README, inside the add-in's folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/QuelvarAddIn-README.txt DESTINATION ${ZOVA_ADDIN_INSTALL_DIR}
        RENAME README.txt COMPONENT QuelvarAddIn)

# The README's sections for machine implementers, as the SDK's README.
set(_zova_sdk_sections "Your own machine add-in" "Writing a machine implementation on ZOVA"
                       "The simulated host and its scenario language" "Validating your add-in")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md _zova_readme)
# Each "## " heading starts a section; a marker in front of each makes them
# easy to split apart.
string(ASCII 1 _mark)
string(ASCII 2 _semicolon)
string(REPLACE ";" "${_semicolon}" _zova_readme "${_zova_readme}")
string(REPLACE "\n## " "\n${_mark}## " _zova_readme "${_zova_readme}")
string(REPLACE "${_mark}" ";" _zova_readme_parts "${_zova_readme}")
set(_zova_sdk_readme "# ZOVA SDK ${ZOVA_VERSION}\n\nThe framework for machine add-ins of Ostrel, the simulated host ostrel-sim and the API reference\n(`share/doc/ZOVA/api/index.html`). What follows is taken from the project's README.\n")
foreach(section IN LISTS _zova_sdk_sections)
  set(_found FALSE)
  foreach(part IN LISTS _zova_readme_parts)
    string(FIND "${part}" "## ${section}\n" _at)
    if(_at EQUAL 0)
      string(APPEND _zova_sdk_readme "\n${part}")
      set(_found TRUE)
    endif()
  endforeach()
  if(NOT _found)
    message(WARNING "README.md has no section \"${section}\" for the SDK's README")
  endif()
endforeach()
string(REPLACE "${_semicolon}" ";" _zova_sdk_readme "${_zova_sdk_readme}")
file(WRITE ${CMAKE_BINARY_DIR}/sdk/README.md.new "${_zova_sdk_readme}")
configure_file(${CMAKE_BINARY_DIR}/sdk/README.md.new ${CMAKE_BINARY_DIR}/sdk/README.md COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/sdk/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ZOVA COMPONENT SDK)
# The same at the top of the SDK archive, where one who unpacks it looks first;
# an install into a prefix leaves it out.
install(FILES ${CMAKE_BINARY_DIR}/sdk/README.md DESTINATION . COMPONENT SDKArchive EXCLUDE_FROM_ALL)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ZOVA_SYSTEM win64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_ZOVA_SYSTEM ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_NAME ZOVA)
set(CPACK_PACKAGE_VERSION ${ZOVA_VERSION})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/archive.cmake)
include(CPack)
