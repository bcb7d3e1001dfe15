# Installs the SDK and the simulator into a fresh prefix and uses them as a
# machine implementer does, with nothing of the source tree: checks that the
# installed headers stand on their own, copies the Acme example from the
# prefix's share/ to a folder of its own, builds it with find_package(ZOVA),
# runs its scenario through CTest (zova_add_scenario_test), plays it with the
# installed ostrel-sim in an environment without APPDATA, TMP and TEMP, as a
# fresh shell has it, and validates the module with a few random sessions.
#   cmake -DBUILD=<build tree> -DWORK=<folder> -DCXX=<compiler>
#         [-DBUILD_TYPE=<type>] [-DCROSS=ON] -P sdk_install.cmake
if(CROSS)
  # The installed simulator would have to run under Wine, which makes its own
  # APPDATA: nothing here to check that the Linux run does not.
  message("skipped: the installed SDK is tried on the build machine only")
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/installed_sdk.cmake")

# Public headers in, internals out.
foreach(file include/zova/zova.h include/zova/version.h include/zova/machines/extensible_machine.h
             include/zova/commands/command_base.h include/host/host.h lib/cmake/ZOVA/ZOVAConfig.cmake
             lib/cmake/ZOVA/ZOVAConfigVersion.cmake lib/cmake/ZOVA/ZOVAScenarioTest.cmake
             lib/cmake/ZOVA/ZOVARunScenario.cmake share/zova/examples/acme_printer/CMakeLists.txt
             share/zova/examples/acme_printer/acme_printer.cpp share/zova/examples/acme_printer/acme.scenario
             share/zova/examples/side-by-side.scenario
             bin/ostrel-sim)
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
build_project(headers "${WORK}/headers-src" "${WORK}/headers")

# The example as the prefix ships it, copied where the implementer works.
set(example "${WORK}/acme_printer")
file(COPY "${prefix}/share/zova/examples/acme_printer/" DESTINATION "${example}")
build_project(acme "${example}" "${WORK}/acme")
file(GLOB module "${WORK}/acme/AcmePrinterAddIn.*")
if(NOT module)
  message(FATAL_ERROR "the example built no AcmePrinterAddIn module")
endif()

unset(ENV{APPDATA})
unset(ENV{TMP})
unset(ENV{TEMP})

# Its scenario as a CTest test, twice: the second run starts in a fresh
# sandbox, so its log holds one start and what the first run left is gone.
set(sandbox "${WORK}/acme/acme_scenario.sandbox")
foreach(round 1 2)
  execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${WORK}/acme" --output-on-failure
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output MATCHES "acme_scenario [.]+ +Passed"
     OR NOT output MATCHES "100% tests passed, 0 tests failed out of 1")
    message(FATAL_ERROR "the example's scenario test did not pass through ctest (${status}):\n${output}")
  endif()
  file(STRINGS "${sandbox}/AppData/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log" starts
       REGEX "ZOVA [|] Started ZOVA AddIn: Acme Add-In")
  list(LENGTH starts count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "run ${round}: the sandbox's log holds ${count} starts of the add-in, not 1")
  endif()
  if(EXISTS "${sandbox}/Temp/left-by-run-1")
    message(FATAL_ERROR "the scenario test's second run found what the first left in its sandbox")
  endif()
  file(WRITE "${sandbox}/Temp/left-by-run-1" "")
endforeach()

# A few random sessions with the installed validator.
execute_process(COMMAND "${sim}" validate --addin "${module}" --machine "vendor=Acme id=acme-1"
                        --seed 20261213 --runs 3 --steps 100 --timeout 300 --out "${WORK}/validate"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT "${output}${errors}" MATCHES "3 runs, 300 steps in [^\n]* 0 failed")
  message(FATAL_ERROR "validating the example with the installed ostrel-sim ended with ${status}:\n${output}${errors}")
endif()

file(MAKE_DIRECTORY "${WORK}/run")
execute_process(COMMAND "${sim}" --addin "${module}" --quiet "${example}/acme.scenario"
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

# The README's second try: the example beside the product, both from the prefix.
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}" --component QuelvarAddIn
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the QuelvarAddIn component failed (${status})")
endif()
file(GLOB product "${prefix}/QuelvarAddIn/QuelvarAddIn.*")
execute_process(COMMAND "${sim}" --addin "${product}" --addin "${module}" --quiet
                        "${prefix}/share/zova/examples/side-by-side.scenario"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "side-by-side.scenario with the installed ostrel-sim ended with ${status}:\n${output}${errors}")
endif()
if(errors MATCHES "the add-in's log is ([^\n]*ZOVA\\.log)")
  get_filename_component(sandbox "${CMAKE_MATCH_1}/../../../.." ABSOLUTE)
  file(REMOVE_RECURSE "${sandbox}")
endif()
