# The show's tests use its window and application object, and run the program itself.
target_link_libraries(fennic_tests_app PRIVATE lumivane_show lumivane_capture)
add_dependencies(fennic_tests_app lumivane lumivane-demo)
target_compile_definitions(fennic_tests_app PRIVATE LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>"
    LUMIVANE_DEMO_PROGRAM="$<TARGET_FILE:lumivane-demo>")


# The show on SDL under an X server of its own; skipped, with the reason, where none can start.
add_test(NAME app.SdlUnderXvfb
    COMMAND fennic_tests_app --gtest_also_run_disabled_tests --gtest_filter=SdlUnderXvfb.*)
# The software renderer keeps the drawing off the GPU (the GL driver SDL probes: tests/sanitizers/tsan.supp).
# One X server test at a time: they start servers and windows of their own and run long under sanitizers.
set_tests_properties(app.SdlUnderXvfb PROPERTIES LABELS app TIMEOUT 240 RESOURCE_LOCK x-server-tests
    ENVIRONMENT "FENNIC_TRACE=;SDL_RENDER_DRIVER=software;ASAN_OPTIONS=detect_leaks=0"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# A small X client that reads the cursor image through XFixes, to prove the show hides the cursor.
find_package(X11)
if(X11_FOUND AND X11_Xfixes_FOUND)
  add_executable(fennic_cursor_image ${PROJECT_SOURCE_DIR}/tests/support/cursorImage.cpp)
  target_link_libraries(fennic_cursor_image PRIVATE X11::X11 X11::Xfixes)
  fennic_warnings(fennic_cursor_image)
  add_dependencies(fennic_tests_app fennic_cursor_image)
  target_compile_definitions(fennic_tests_app PRIVATE FENNIC_CURSOR_IMAGE="$<TARGET_FILE:fennic_cursor_image>")
endif()
