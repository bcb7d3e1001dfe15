# Runs ostrel-sim validate against a faulty add-in (random sessions at LEVEL
# from SEED, or the sweep of SWEEP when given) and checks that it is caught:
# exit status 1, and among the shrunk scenarios at least one that names the
# broken INVARIANT (a regular expression), has at most a dozen steps, and
# fails too when replayed by plain ostrel-sim. Scenarios of other invariants
# are listed: they are faults of the framework under the module.
file(REMOVE_RECURSE ${OUT})
if(SWEEP)
  set(mode --sweep ${SWEEP})
else()
  set(mode --seed ${SEED} --runs 2 --steps 200 --level ${LEVEL})
endif()
execute_process(COMMAND ${SIM} validate --addin ${MODULE} --machine "vendor=Faulty id=f-1" ${mode} --timeout 120
                        --out ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "validate answered ${status}, not 1:\n${output}\n${errors}")
endif()
# A read through a null pointer ends a plain build by a signal and a sanitizer
# build with its report.
if(INVARIANT STREQUAL "crash")
  set(INVARIANT "(crash|sanitizer report: .*)")
endif()
file(GLOB scenarios ${OUT}/*.scenario)
set(caught FALSE)
foreach(scenario ${scenarios})
  file(STRINGS ${scenario} lines)
  set(steps 0)
  set(broken "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^# Broken invariant: (.*)$")
      set(broken "${CMAKE_MATCH_1}")
    elseif(NOT line MATCHES "^#" AND NOT line MATCHES "^expect " AND NOT line STREQUAL "")
      math(EXPR steps "${steps} + 1")
    endif()
  endforeach()
  if(NOT broken MATCHES "^${INVARIANT}$")
    message(STATUS "${scenario}: also found: \"${broken}\"")
    continue()
  endif()
  if(steps GREATER 12)
    message(FATAL_ERROR "${scenario} has ${steps} steps, more than a dozen")
  endif()
  # A plain replay in a fresh sandbox, as a user would run it.
  set(sandbox ${OUT}/replay)
  file(REMOVE_RECURSE ${sandbox})
  file(MAKE_DIRECTORY ${sandbox}/appdata ${sandbox}/tmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env APPDATA=${sandbox}/appdata TMP=${sandbox}/tmp TEMP=${sandbox}/tmp
                          ${SIM} --addin ${MODULE} --quiet ${scenario} RESULT_VARIABLE replay
                  OUTPUT_VARIABLE replay_output ERROR_VARIABLE replay_errors)
  # 1: an expectation failed; a crash or sanitizer report ends otherwise. Not
  # 0 (it passes) and not 2 (a line the host refuses).
  if(replay EQUAL 0 OR replay EQUAL 2)
    message(FATAL_ERROR "a plain replay of ${scenario} ends with ${replay}:\n${replay_output}\n${replay_errors}")
  endif()
  message(STATUS "${scenario}: ${steps} steps, replay status ${replay}")
  set(caught TRUE)
endforeach()
if(NOT caught)
  message(FATAL_ERROR "no shrunk scenario in ${OUT} names \"${INVARIANT}\":\n${output}\n${errors}")
endif()
