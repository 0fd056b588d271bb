# The show's tests use its window and application object, and run the program itself.
target_link_libraries(fennic_tests_app PRIVATE lumivane_show)
add_dependencies(fennic_tests_app lumivane)
target_compile_definitions(fennic_tests_app PRIVATE LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>")

