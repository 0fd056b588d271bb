# The captured frames are turned into pictures by the capture module beside the program.
target_link_libraries(fennic_tests_display PRIVATE lumivane_capture)
# The SDL display on a private X server: the smoke tests run in their own process with the SDL backend
# (they start their own Xvfb and skip, saying why, when none can start). The software renderer keeps
# the run free of GPU drivers, which the sanitizers cannot see into.
add_test(NAME display.SdlSmoke
    COMMAND fennic_tests_display --gtest_filter=Layouts/SdlSmoke.*:SdlFocus.*:SdlKeys.*:SdlLetterbox.*)
set_tests_properties(display.SdlSmoke PROPERTIES
    ENVIRONMENT "FENNIC_BACKEND=sdl;FENNIC_TRACE=;SDL_RENDER_DRIVER=software;ASAN_OPTIONS=detect_leaks=0"
    LABELS display
    RESOURCE_LOCK x-server-tests
    TIMEOUT 120)
