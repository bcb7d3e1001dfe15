# The API reference: Doxygen HTML of exactly the installed public headers
# (ZOVA_PUBLIC_HEADERS and ZOVA_HOST_HEADERS from Install.cmake), built by the
# target zova_docs into <build>/api-reference/html; a Doxygen warning fails
# it. Installed with the SDK component once built. script/docs builds it.
find_program(ZOVA_DOXYGEN doxygen)
set(ZOVA_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/api-reference)
set(ZOVA_DOCS_INPUT "\"${PROJECT_SOURCE_DIR}/docs/mainpage.md\"")
foreach(header ${ZOVA_PUBLIC_HEADERS} ${ZOVA_HOST_HEADERS})
  string(APPEND ZOVA_DOCS_INPUT " \"${PROJECT_SOURCE_DIR}/${header}\"")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${ZOVA_DOCS_OUTPUT}/Doxyfile @ONLY)

if(ZOVA_DOXYGEN)
  # A fresh folder every time, so that nothing of an earlier run is shipped.
  add_custom_target(zova_docs
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZOVA_DOCS_OUTPUT}/html
    COMMAND ${ZOVA_DOXYGEN} ${ZOVA_DOCS_OUTPUT}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "API reference: ${ZOVA_DOCS_OUTPUT}/html/index.html"
    VERBATIM)
else()
  add_custom_target(zova_docs
    COMMAND ${CMAKE_COMMAND} -E echo "zova_docs: doxygen is not installed (script/bootstrap --docs)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()

install(DIRECTORY ${ZOVA_DOCS_OUTPUT}/html/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ZOVA/api COMPONENT SDK OPTIONAL)
