# The tool tests run the built tools, so they are built first and their paths handed in.
add_dependencies(fennic_tests_tools lumivane-demo lumivane-contact-sheet)
target_compile_definitions(fennic_tests_tools PRIVATE
    LUMIVANE_DEMO_PROGRAM="$<TARGET_FILE:lumivane-demo>"
    LUMIVANE_CONTACT_SHEET_PROGRAM="$<TARGET_FILE:lumivane-contact-sheet>")
if(TARGET lumivane)
  add_dependencies(fennic_tests_tools lumivane)
  target_compile_definitions(fennic_tests_tools PRIVATE LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>")
endif()

# These files carry stb's PNG codecs, which are very slow unoptimised (above all under the thread
# sanitizer), so they are optimised in every configuration.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/contactSheetTest.cpp ${CMAKE_CURRENT_LIST_DIR}/demoShowRunTest.cpp
    PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>")
