# The library's reference: Doxygen over the public headers of gfx/, image/ and sound/, with the main
# page and the examples (docs/). `cmake --build BUILD --target docs` writes BUILD/docs/html; a warning
# (a class or function without its line, a broken reference) fails it.
find_package(Doxygen)
if(DOXYGEN_FOUND)
  set(FENNIC_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
  # The installed headers of the library's own folders (the stand-ins' are not in the reference).
  set(FENNIC_DOCS_HEADERS ${FENNIC_HEADERS})
  list(FILTER FENNIC_DOCS_HEADERS INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/(gfx|image|sound)/")
  list(JOIN FENNIC_DOCS_HEADERS " " FENNIC_DOCS_HEADERS)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  file(GLOB FENNIC_DOCS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/* ${PROJECT_SOURCE_DIR}/examples/*/*)
  add_custom_command(OUTPUT ${FENNIC_DOCS_OUTPUT}/html/index.html
      COMMAND ${CMAKE_COMMAND} -E make_directory ${FENNIC_DOCS_OUTPUT}
      COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
      DEPENDS ${PROJECT_BINARY_DIR}/Doxyfile ${FENNIC_HEADERS} ${FENNIC_DOCS_SOURCES}
      COMMENT "The Fennic reference (Doxygen)" VERBATIM)
  add_custom_target(docs DEPENDS ${FENNIC_DOCS_OUTPUT}/html/index.html)
endif()
