# Plays one scenario with ostrel-sim in a sandbox made afresh: the test that
# zova_add_scenario_test() adds.
#   cmake -DSIM=<ostrel-sim> -DMODULE=<module> -DSCENARIO=<file> -DSANDBOX=<folder> -P ZOVARunScenario.cmake
# One folder for TMP and TEMP, as a user's profile has it: a module that writes
# under either is seen by the scenario's ${TMP} and ${TEMP} alike.
file(REMOVE_RECURSE "${SANDBOX}")
file(MAKE_DIRECTORY "${SANDBOX}/AppData" "${SANDBOX}/Temp")
set(ENV{APPDATA} "${SANDBOX}/AppData")
set(ENV{TMP} "${SANDBOX}/Temp")
set(ENV{TEMP} "${SANDBOX}/Temp")
execute_process(COMMAND "${SIM}" --addin "${MODULE}" "${SCENARIO}" WORKING_DIRECTORY "${SANDBOX}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ostrel-sim ended with ${status} playing ${SCENARIO}; "
                      "the add-in's log: ${SANDBOX}/AppData/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log")
endif()
