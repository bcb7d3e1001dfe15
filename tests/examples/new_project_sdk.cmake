# A new add-in as a machine maker starts one: the SDK and the simulator are
# installed into a fresh prefix, the installed ostrel-sim writes the project,
# which is built out of tree against the prefix, its scenario is played and
# random sessions at the highest fault level are run against it, as its README
# says.
#   cmake -DBUILD=<build tree> -DWORK=<folder> -DCXX=<compiler> [-DBUILD_TYPE=<type>] [-DCROSS=ON]
#         -P new_project_sdk.cmake
if(CROSS)
  message("skipped: the installed SDK is tried on the build machine only")
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/installed_sdk.cmake")

# A vendor with a blank and quotes: it must reach the C++ source, the scenario
# and the README's command intact.
set(project "${WORK}/Resin Works")
execute_process(COMMAND "${sim}" new "${project}" --name ResinWorks --vendor "Resin \"Works\" Ltd" --id resin-1
                        --technology SLA
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ostrel-sim new ended with ${status}:\n${output}${errors}")
endif()
foreach(file CMakeLists.txt ResinWorks.cpp ResinWorks.scenario README.md)
  if(NOT EXISTS "${project}/${file}")
    message(FATAL_ERROR "ostrel-sim new wrote no ${file}:\n${output}")
  endif()
endforeach()
file(READ "${project}/README.md" readme)
string(FIND "${readme}" "ZOVA_SDK='${prefix}'" named)
if(named EQUAL -1)
  message(FATAL_ERROR "the README does not name the SDK the project was made with:\n${readme}")
endif()

build_project("the new project" "${project}" "${project}/build" "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wshadow -Werror")
file(GLOB module "${project}/build/ResinWorks.*")
list(FILTER module INCLUDE REGEX "\\.(so|dll)$")
if(NOT module)
  message(FATAL_ERROR "the new project built no ResinWorks module")
endif()

set(sandbox "${WORK}/sandbox")
file(MAKE_DIRECTORY "${sandbox}")
set(ENV{APPDATA} "${sandbox}")
set(ENV{TMP} "${sandbox}")
set(ENV{TEMP} "${sandbox}")
execute_process(COMMAND "${sim}" --addin "${module}" ResinWorks.scenario WORKING_DIRECTORY "${project}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the new project's scenario failed (${status}):\n${output}${errors}")
endif()
if(NOT output MATCHES "\\[message box: information, OK\\] ResinWorks: Print is ready for ResinWorks\\.")
  message(FATAL_ERROR "the button's message box was not shown:\n${output}")
endif()

execute_process(COMMAND "${sim}" validate --addin "${module}"
                        --machine "vendor=\"Resin \\\"Works\\\" Ltd\" id=\"resin-1\" technology=\"SLA\""
                        --level 10 --seed 20261213 --runs 8 --steps 200 --jobs 2 --out "${WORK}/validate"
                WORKING_DIRECTORY "${project}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "validate against the new project failed (${status}):\n${output}${errors}")
endif()
if(NOT output MATCHES "8 runs, 1600 steps in [^\n]*, 0 failed")
  message(FATAL_ERROR "validate did not report its runs:\n${output}${errors}")
endif()
