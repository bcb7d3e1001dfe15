# Plays a scenario with ostrel-sim in a folder of its own, with the recorder
# registered as the build manager, and checks what the build manager was
# started with.
#   cmake -DSIM=... -DMODULE=... -DSCENARIO=... -DWORK=... -DRECORDER=...
#         [-DEXPECT_STARTED=<file name in TEMP/Velmora>] -P run_scenario.cmake
foreach(var SIM MODULE SCENARIO WORK RECORDER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario: ${var} is required")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(temp "${WORK}/Temp Folder")
file(MAKE_DIRECTORY "${WORK}/AppData/Velmora/Velmora Ostrel/ZOVA-AddIns" "${temp}/Velmora")
set(ENV{APPDATA} "${WORK}/AppData")
set(ENV{TMP} "${temp}")
set(ENV{TEMP} "${temp}")
set(ENV{ZOVA_REGISTRY} "${WORK}/registry.reg")
set(ENV{ZOVA_ARGV_RECORD} "${WORK}/started.txt")

string(REPLACE "\\" "\\\\" program "${RECORDER}")
string(REPLACE "\"" "\\\"" program "${program}")
file(WRITE "${WORK}/registry.reg"
  "Windows Registry Editor Version 5.00\n\n"
  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
  "@=\"\\\"${program}\\\" \\\"%1\\\"\"\n")

execute_process(COMMAND "${SIM}" --addin "${MODULE}" --quiet "${SCENARIO}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ostrel-sim ended with ${status}")
endif()

if(DEFINED EXPECT_STARTED)
  foreach(attempt RANGE 100)
    if(EXISTS "${WORK}/started.txt")
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
  if(NOT EXISTS "${WORK}/started.txt")
    message(FATAL_ERROR "the build manager was not started")
  endif()
  file(READ "${WORK}/started.txt" started)
  set(expected "1\n${temp}/Velmora/${EXPECT_STARTED}\n")
  if(NOT started STREQUAL expected)
    message(FATAL_ERROR "the build manager was started with\n${started}\nexpected\n${expected}")
  endif()
endif()
