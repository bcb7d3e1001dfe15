# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) after it staged the files and before
# it writes the archive: every staged file and folder gets the time
# SOURCE_DATE_EPOCH (script/package takes it from the commit), so that the
# archive does not depend on when things were built, installed or staged.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(STATUS "SOURCE_DATE_EPOCH is not set: the archive keeps the staged files' times")
  return()
endif()
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not set the staged files' times in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
