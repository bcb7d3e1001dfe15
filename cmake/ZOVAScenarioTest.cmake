# zova_add_scenario_test(NAME MODULE_TARGET SCENARIO)
#
# Adds the CTest test NAME: ostrel-sim (ZOVA_OSTREL_SIM) loads the module that
# MODULE_TARGET builds and plays SCENARIO (relative to the current source
# folder) against it. Each run gets a fresh sandbox,
# <current binary folder>/NAME.sandbox, with "APPDATA" pointing at its AppData/
# folder and "TMP" and "TEMP" at its Temp/ folder, so the scenario's ${TEMP}
# is where the module writes the user's files and the log holds that run
# alone. The sandbox stays after the run for a look at the log. The test fails
# when ostrel-sim ends with anything but 0 (a failed expectation, a line in
# error, an exception that reached the host, a module it cannot load).
#
# Included by ZOVAConfig.cmake, which sets ZOVA_OSTREL_SIM to the installed
# ostrel-sim; our own tree includes it with the ostrel-sim it builds.
function(zova_add_scenario_test name module scenario)
  if(NOT ZOVA_OSTREL_SIM)
    message(FATAL_ERROR "zova_add_scenario_test(${name}): no ostrel-sim: install the SDK's Simulator component "
                        "into the same prefix, or set ZOVA_OSTREL_SIM to the program")
  endif()
  if(NOT TARGET ${module})
    message(FATAL_ERROR "zova_add_scenario_test(${name}): \"${module}\" is not a target")
  endif()
  get_filename_component(scenario "${scenario}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name}
           COMMAND "${CMAKE_COMMAND}" "-DSIM=${ZOVA_OSTREL_SIM}" "-DMODULE=$<TARGET_FILE:${module}>"
                   "-DSCENARIO=${scenario}" "-DSANDBOX=${CMAKE_CURRENT_BINARY_DIR}/${name}.sandbox"
                   -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZOVARunScenario.cmake")
endfunction()
