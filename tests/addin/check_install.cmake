# Installs the add-in alone into a fresh folder and checks that its texts and
# icons lie beside the module there.
#   cmake -DBUILD=<build tree> -DPREFIX=<folder> -DDIR=<add-in folder> -DMODULE=<module file name>
#         [-DCONFIG=<configuration>] -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" --component QuelvarAddIn
                        ${config_args}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the add-in failed (${status})")
endif()

set(root "${PREFIX}/${DIR}")
foreach(file "${MODULE}" Language/QuelvarAddIn_en.txt Language/QuelvarAddIn_de.txt
             resources/16x16.png resources/32x32.png resources/64x64.png)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "${root}/${file} is not installed")
  endif()
endforeach()

file(STRINGS "${root}/Language/QuelvarAddIn_en.txt" english)
foreach(key QUELVAR_SEND_TO_LUMARET QUELVAR_LUMARET_TOOLTIP)
  if(NOT english MATCHES "(^|;)${key}=[^;]")
    message(FATAL_ERROR "the installed English texts lack ${key}")
  endif()
endforeach()
