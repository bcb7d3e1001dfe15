# `ostrel-sim new` refuses what cannot make a project, says why, and writes
# nothing: no folder made, an existing folder left as it was.
#   cmake -DSIM=<ostrel-sim> -DWORK=<folder> [-DEMULATOR=<runner>] -P new_project_refusals.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/not-empty")
file(WRITE "${WORK}/not-empty/notes.txt" "mine")
file(WRITE "${WORK}/a-file" "mine")

function(expect_refusal label expected status errors)
  if(NOT status EQUAL 64)
    message(FATAL_ERROR "${label}: exit status ${status}, not 64\n${errors}")
  endif()
  # A line of its own, whatever an emulator printed before it.
  string(FIND "\n${errors}" "\nostrel-sim new: " at)
  string(FIND "${errors}" "${expected}" found)
  if(at EQUAL -1 OR found EQUAL -1)
    message(FATAL_ERROR "${label}: standard error lacks \"${expected}\":\n${errors}")
  endif()
endfunction()

# Each case: a label, the text expected on standard error, and the arguments
# after `new`, separated by "!".
set(cases
  "digit first!is not a valid identifier!${WORK}/p1!--name!3DPrinter!--vendor!Acme"
  "hyphen!is not a valid identifier!${WORK}/p2!--name!my-printer!--vendor!Acme"
  "blank!is not a valid identifier!${WORK}/p3!--name!My Printer!--vendor!Acme"
  "keyword!is a C++ keyword!${WORK}/p4!--name!class!--vendor!Acme"
  "CMake's own target!is a target name CMake keeps for itself!${WORK}/p5!--name!test!--vendor!Acme"
  "reserved identifier!is reserved for the compiler!${WORK}/p6!--name!Acme__Printer!--vendor!Acme"
  "no vendor!--vendor VENDOR is required!${WORK}/p7!--name!Acme"
  "folder not empty!exists and is not empty!${WORK}/not-empty!--name!Acme!--vendor!Acme"
  "folder is a file!exists and is not a folder!${WORK}/a-file!--name!Acme!--vendor!Acme"
  "no folder!a folder DIR is required!--name!Acme!--vendor!Acme"
  "unknown option!unknown option --model!${WORK}/p8!--name!Acme!--vendor!Acme!--model!One")
foreach(case IN LISTS cases)
  string(REPLACE "!" ";" fields "${case}")
  list(POP_FRONT fields label expected)
  execute_process(COMMAND ${EMULATOR} "${SIM}" new ${fields} RESULT_VARIABLE status ERROR_VARIABLE errors)
  expect_refusal("${label}" "${expected}" "${status}" "${errors}")
endforeach()

# Empty values do not survive a list, so these two are spelt out.
execute_process(COMMAND ${EMULATOR} "${SIM}" new "${WORK}/p9" --name "" --vendor Acme
                RESULT_VARIABLE status ERROR_VARIABLE errors)
expect_refusal("empty name" "--name must not be empty" "${status}" "${errors}")
execute_process(COMMAND ${EMULATOR} "${SIM}" new "${WORK}/p10" --name Acme --vendor ""
                RESULT_VARIABLE status ERROR_VARIABLE errors)
expect_refusal("empty vendor" "--vendor must not be empty" "${status}" "${errors}")

# Nothing was written anywhere.
file(GLOB_RECURSE left RELATIVE "${WORK}" LIST_DIRECTORIES true "${WORK}/*")
list(SORT left)
if(NOT left STREQUAL "a-file;not-empty;not-empty/notes.txt")
  message(FATAL_ERROR "a refused `new` left something behind: ${left}")
endif()
file(READ "${WORK}/not-empty/notes.txt" notes)
if(NOT notes STREQUAL "mine")
  message(FATAL_ERROR "a refused `new` changed a file of the folder it was given")
endif()
