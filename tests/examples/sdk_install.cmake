# Installs the SDK and the simulator into a fresh prefix, checks that the
# installed headers stand on their own, builds the Acme example out of tree
# with find_package(ZOVA) and plays its scenario with the installed ostrel-sim
# in an environment without APPDATA, TMP and TEMP, as a fresh shell has it.
#   cmake -DBUILD=<build tree> -DSOURCE=<source tree> -DWORK=<folder> -DCXX=<compiler>
#         [-DBUILD_TYPE=<type>] [-DCROSS=ON] -P sdk_install.cmake
if(CROSS)
  # The installed simulator would have to run under Wine, which makes its own
  # APPDATA: nothing here to check that the Linux run does not.
  message("skipped: the installed SDK is tried on the build machine only")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
foreach(component SDK Simulator)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}" --component ${component}
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installing the ${component} component failed (${status})")
  endif()
endforeach()

# Public headers in, internals out.
foreach(file include/zova/zova.h include/zova/version.h include/zova/machines/extensible_machine.h
             include/zova/commands/command_base.h include/host/host.h lib/cmake/ZOVA/ZOVAConfig.cmake
             lib/cmake/ZOVA/ZOVAConfigVersion.cmake bin/ostrel-sim)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()
foreach(file include/zova/core/exmi_impl.h include/zova/machines/heartbeat.h include/platform/files.h
             include/hostsim/control.h include/zova/util/localization_loading.h)
  if(EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the internal header ${file} is installed")
  endif()
endforeach()

function(build_project name source)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${WORK}/${name}" "-DCMAKE_PREFIX_PATH=${prefix}"
                          "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${name} against the installed SDK failed:\n${output}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/${name}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building ${name} against the installed SDK failed:\n${output}")
  endif()
endfunction()

# Each installed header alone, through ZOVA::zova: one that includes a header
# the SDK does not ship fails here.
file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*.h")
set(sources "")
foreach(header ${headers})
  string(MAKE_C_IDENTIFIER "${header}" id)
  file(WRITE "${WORK}/headers-src/${id}.cpp" "#include \"${header}\"\n")
  list(APPEND sources "${id}.cpp")
endforeach()
file(WRITE "${WORK}/headers-src/CMakeLists.txt" "cmake_minimum_required(VERSION 3.24)
project(installed_headers LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(ZOVA 1.0 REQUIRED)
add_library(installed_headers OBJECT ${sources})
target_compile_options(installed_headers PRIVATE -Wall -Wextra -Werror)
target_link_libraries(installed_headers PRIVATE ZOVA::zova)
")
build_project(headers "${WORK}/headers-src")

build_project(acme "${SOURCE}/examples/acme_printer")
file(GLOB module "${WORK}/acme/AcmePrinterAddIn.*")
if(NOT module)
  message(FATAL_ERROR "the example built no AcmePrinterAddIn module")
endif()

unset(ENV{APPDATA})
unset(ENV{TMP})
unset(ENV{TEMP})
file(MAKE_DIRECTORY "${WORK}/run")
execute_process(COMMAND "${prefix}/bin/ostrel-sim" --addin "${module}" --quiet "${SOURCE}/examples/acme.scenario"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed ostrel-sim ended with ${status}:\n${output}${errors}")
endif()
if(NOT errors MATCHES "APPDATA is not set; the add-in's log is ([^\n]*ZOVA\\.log)")
  message(FATAL_ERROR "ostrel-sim did not say where the log is:\n${errors}")
endif()
set(log "${CMAKE_MATCH_1}")
file(STRINGS "${log}" lines)
if(NOT lines MATCHES "Started ZOVA AddIn: Acme Add-In")
  message(FATAL_ERROR "the log ${log} lacks the add-in's start")
endif()
get_filename_component(sandbox "${log}" DIRECTORY)
get_filename_component(sandbox "${sandbox}/../../.." ABSOLUTE)
file(REMOVE_RECURSE "${sandbox}")
if(EXISTS "${WORK}/run/ZOVA.log")
  message(FATAL_ERROR "the add-in logged into the working folder")
endif()
