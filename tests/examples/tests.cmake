# The examples' tests run the built lumivane-orbit (and read its completion), so it is built first.
add_dependencies(fennic_tests_examples lumivane-orbit)
target_compile_definitions(fennic_tests_examples PRIVATE LUMIVANE_ORBIT_PROGRAM="$<TARGET_FILE:lumivane-orbit>")
