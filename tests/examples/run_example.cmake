# Plays a scenario with ostrel-sim in a folder of its own.
#   cmake -DSIM=... -DMODULE=... -DSCENARIO=... -DWORK=... -P run_example.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/AppData/Velmora/Velmora Ostrel/ZOVA-AddIns" "${WORK}/Temp/Velmora")
set(ENV{APPDATA} "${WORK}/AppData")
set(ENV{TMP} "${WORK}/Temp")
set(ENV{TEMP} "${WORK}/Temp")
execute_process(COMMAND "${SIM}" --addin "${MODULE}" --quiet "${SCENARIO}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ostrel-sim ended with ${status}")
endif()
