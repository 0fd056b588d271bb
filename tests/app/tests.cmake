# The show's tests use its window and application object, and run the program itself.
target_link_libraries(fennic_tests_app PRIVATE lumivane_show)
add_dependencies(fennic_tests_app lumivane)
target_compile_definitions(fennic_tests_app PRIVATE LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>")


# The show on SDL under an X server of its own; skipped, with the reason, where none can start.
add_test(NAME app.SdlUnderXvfb
    COMMAND fennic_tests_app --gtest_also_run_disabled_tests --gtest_filter=SdlUnderXvfb.*)
# The software renderer keeps the drawing off the GPU (the GL driver SDL probes: tests/sanitizers/tsan.supp).
# One X server test at a time: they start servers and windows of their own and run long under sanitizers.
set_tests_properties(app.SdlUnderXvfb PROPERTIES LABELS app TIMEOUT 120 RESOURCE_LOCK x-server-tests
    ENVIRONMENT "FENNIC_TRACE=;SDL_RENDER_DRIVER=software;ASAN_OPTIONS=detect_leaks=0"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
