# The tool tests run the built tools, so they are built first and their paths handed in.
add_dependencies(fennic_tests_tools lumivane-demo lumivane-contact-sheet lumivane-orbit
    completion-lumivane-demo completion-lumivane-contact-sheet completion-lumivane-orbit)
target_compile_definitions(fennic_tests_tools PRIVATE
    LUMIVANE_DEMO_PROGRAM="$<TARGET_FILE:lumivane-demo>"
    LUMIVANE_CONTACT_SHEET_PROGRAM="$<TARGET_FILE:lumivane-contact-sheet>"
    LUMIVANE_ORBIT_PROGRAM="$<TARGET_FILE:lumivane-orbit>"
    LUMIVANE_COMPLETION_DIR="${LUMIVANE_COMPLETION_DIR}")
if(TARGET lumivane)
  add_dependencies(fennic_tests_tools lumivane completion-lumivane)
  target_compile_definitions(fennic_tests_tools PRIVATE LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>")
endif()


# The show maker: its program for the whole-run tests and its library for the picture and music tests.
add_dependencies(fennic_tests_tools lumivane-make-show completion-lumivane-make-show)
target_compile_definitions(fennic_tests_tools PRIVATE LUMIVANE_MAKE_SHOW_PROGRAM="$<TARGET_FILE:lumivane-make-show>")
target_link_libraries(fennic_tests_tools PRIVATE lumivane_makeshow)
