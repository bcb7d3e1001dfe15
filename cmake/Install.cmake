# Install components:
#   QuelvarAddIn  the add-in module with its Language/ and resources/ folders
#   SDK           public framework headers with the host/ declarations, the
#                 framework libraries, the simulated host library they link,
#                 the CMake package (find_package(ZOVA), ZOVA::zova,
#                 zova_add_scenario_test) and the example machine add-in
#   Simulator     ostrel-sim and the simulated host library
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# What a machine implementation includes. Everything else in zova/ stays in
# the source tree.
set(ZOVA_PUBLIC_HEADERS
  zova/export.h
  zova/version.h
  zova/zova.h
  zova/core/document_identity.h
  zova/core/refused_handlers.h
  zova/machines/machine_definition.h
  zova/machines/extensible_machine.h
  zova/commands/command_definition.h
  zova/commands/command_handlers.h
  zova/commands/handler_attachments.h
  zova/commands/command_base.h
  zova/util/log.h
  zova/util/localization.h
  zova/util/encodings.h
  zova/util/files.h
  zova/util/utf.h)
file(GLOB ZOVA_HOST_HEADERS RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/*.h)
foreach(header ${ZOVA_PUBLIC_HEADERS} ${ZOVA_HOST_HEADERS})
  get_filename_component(_folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${_folder} COMPONENT SDK)
endforeach()

file(STRINGS ${PROJECT_SOURCE_DIR}/zova/version.h _zova_version_lines REGEX "^#define ZOVA_VERSION_(MAJOR|MINOR|PATCH) ")
foreach(part MAJOR MINOR PATCH)
  string(REGEX REPLACE ".*ZOVA_VERSION_${part} ([0-9]+).*" "\\1" ZOVA_VERSION_${part} "${_zova_version_lines}")
endforeach()
set(ZOVA_VERSION ${ZOVA_VERSION_MAJOR}.${ZOVA_VERSION_MINOR}.${ZOVA_VERSION_PATCH})

set(_zova_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZOVA)
install(TARGETS zova_sdk zova zova_platform velmora_host_api ostrelhost EXPORT ZOVATargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT SDK
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT SDK
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT SDK)
install(EXPORT ZOVATargets NAMESPACE ZOVA:: DESTINATION ${_zova_cmake_dir} COMPONENT SDK)

if(WIN32)
  set(ZOVA_PACKAGE_NEEDS_OPENSSL FALSE)
else()
  set(ZOVA_PACKAGE_NEEDS_OPENSSL TRUE)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZOVAConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ZOVAConfig.cmake INSTALL_DESTINATION ${_zova_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZOVAConfigVersion.cmake
  VERSION ${ZOVA_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZOVAConfig.cmake ${CMAKE_BINARY_DIR}/ZOVAConfigVersion.cmake
  DESTINATION ${_zova_cmake_dir} COMPONENT SDK)

# Scenarios as CTest tests (zova_add_scenario_test), and the example machine
# add-in with its scenario, to copy and build from the prefix alone.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/ZOVAScenarioTest.cmake ${PROJECT_SOURCE_DIR}/cmake/ZOVARunScenario.cmake
  DESTINATION ${_zova_cmake_dir} COMPONENT SDK)
install(FILES ${PROJECT_SOURCE_DIR}/examples/acme_printer/CMakeLists.txt
              ${PROJECT_SOURCE_DIR}/examples/acme_printer/acme_printer.cpp
              ${PROJECT_SOURCE_DIR}/examples/acme_printer/acme.scenario
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zova/examples/acme_printer COMPONENT SDK)
# The example beside the product, with the QuelvarAddIn component.
install(FILES ${PROJECT_SOURCE_DIR}/examples/side-by-side.scenario
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zova/examples COMPONENT SDK)

# The simulator finds the host library beside it (Windows) or in ../lib.
set_target_properties(ostrel-sim PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS ostrel-sim ostrelhost
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Simulator
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Simulator
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Simulator)
