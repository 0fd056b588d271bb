# The SDL display on a private X server: the smoke tests run in their own process with the SDL backend
# (they start their own Xvfb and skip, saying why, when none can start). The software renderer keeps
# the drawing off the GPU; SDL still loads the GL driver once to probe it, and the races inside that
# driver are dropped by library name (tests/sanitizers/tsan.supp).
add_test(NAME display.SdlSmoke
    COMMAND fennic_tests_platform_backend --gtest_filter=Layouts/SdlSmoke.*:SdlFocus.*:SdlKeys.*:SdlLetterbox.*:SdlExpose.*)
set_tests_properties(display.SdlSmoke PROPERTIES
    ENVIRONMENT "FENNIC_BACKEND=sdl;FENNIC_TRACE=;SDL_RENDER_DRIVER=software;ASAN_OPTIONS=detect_leaks=0"
    LABELS display
    RESOURCE_LOCK x-server-tests
    TIMEOUT 120)
# The SDL audio path with SDL's own drivers that need no sound card: dummy, and disk (which writes a file).
add_test(NAME sound.SdlDummyDriverPullsTheMix
    COMMAND fennic_tests_platform_backend --gtest_filter=SdlAudio.*)
set_tests_properties(sound.SdlDummyDriverPullsTheMix PROPERTIES
    ENVIRONMENT "FENNIC_BACKEND=sdl;SDL_AUDIODRIVER=dummy;FENNIC_TRACE="
    LABELS sound TIMEOUT 120)
add_test(NAME sound.SdlDiskDriverWritesTheMix
    COMMAND fennic_tests_platform_backend --gtest_filter=SdlAudio.*)
set_tests_properties(sound.SdlDiskDriverWritesTheMix PROPERTIES
    ENVIRONMENT "FENNIC_BACKEND=sdl;SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${CMAKE_CURRENT_BINARY_DIR}/sdl-disk-audio.raw;SDL_DISKAUDIODELAY=0;FENNIC_TRACE="
    LABELS sound TIMEOUT 120)
# The SDL loader's test reads the backend's table of SDL functions, declared from SDL's headers.
target_include_directories(fennic_tests_platform_backend SYSTEM PRIVATE
    $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
