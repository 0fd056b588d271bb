# The library's reference builds without a warning and has what its main page promises.
if(TARGET docs)
  add_test(NAME docs.ReferenceBuildsWithoutWarnings
      COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${PROJECT_BINARY_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/checkDocs.cmake)
  set_tests_properties(docs.ReferenceBuildsWithoutWarnings PROPERTIES LABELS docs TIMEOUT 300)
endif()
