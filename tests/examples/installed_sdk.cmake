# Shared by the scripts that use the SDK as a machine implementer does:
# installs the SDK and the simulator into a fresh ${WORK}/prefix (sets
# `prefix` and `sim`), and offers build_project() to build a project out of
# tree against it. Expects BUILD, WORK, CXX and BUILD_TYPE.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
foreach(component SDK Simulator)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}" --component ${component}
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installing the ${component} component failed (${status})")
  endif()
endforeach()
set(sim "${prefix}/bin/ostrel-sim")

# build_project(NAME SOURCE BINARY [CMAKE ARGUMENTS...]): configures and builds
# SOURCE into BINARY with find_package(ZOVA) finding the prefix.
function(build_project name source binary)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${binary}" "-DCMAKE_PREFIX_PATH=${prefix}"
                          "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${name} against the installed SDK failed:\n${output}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${binary}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building ${name} against the installed SDK failed:\n${output}")
  endif()
endfunction()
