# Runs ostrel-sim with ARGS (comma-separated) and checks its exit status is STATUS
# and its output holds TEXT; when ABSENT names a folder, it must not be there
# afterwards.
string(REPLACE "," ";" ARGS "${ARGS}")
if(ABSENT)
  file(REMOVE_RECURSE ${ABSENT})
endif()
execute_process(COMMAND ${SIM} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "ostrel-sim ${ARGS} ended with ${status}, expected ${STATUS}:\n${output}\n${errors}")
endif()
string(FIND "${output}${errors}" "${TEXT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "ostrel-sim ${ARGS} did not say \"${TEXT}\":\n${output}\n${errors}")
endif()
if(ABSENT AND EXISTS ${ABSENT})
  message(FATAL_ERROR "ostrel-sim ${ARGS} left ${ABSENT} behind")
endif()
