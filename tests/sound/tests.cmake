# The SDL audio path with SDL's own drivers that need no sound card: dummy, and disk (which writes a file).
add_test(NAME sound.SdlDummyDriverPullsTheMix
    COMMAND fennic_tests_sound --gtest_filter=SdlAudio.*)
set_tests_properties(sound.SdlDummyDriverPullsTheMix PROPERTIES
    ENVIRONMENT "FENNIC_BACKEND=sdl;SDL_AUDIODRIVER=dummy;FENNIC_TRACE="
    LABELS sound TIMEOUT 120)
add_test(NAME sound.SdlDiskDriverWritesTheMix
    COMMAND fennic_tests_sound --gtest_filter=SdlAudio.*)
set_tests_properties(sound.SdlDiskDriverWritesTheMix PROPERTIES
    ENVIRONMENT "FENNIC_BACKEND=sdl;SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${CMAKE_CURRENT_BINARY_DIR}/sdl-disk-audio.raw;SDL_DISKAUDIODELAY=0;FENNIC_TRACE="
    LABELS sound TIMEOUT 120)
