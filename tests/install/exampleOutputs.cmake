# What each example prints when run with no argument on the headless backend (with the settings of
# example_environment), for the scripts that build and run them.
set(expected_page "fennic-page: layout R:5 G:6 B:5; 40 frames shown; the middle pixel is #787c88\n")
set(expected_pcx "fennic-pcx: showed a picture of its own (320 x 240, 24 bits); its second bar is #0000f8\n")
set(expected_sound "fennic-sound: played a tune of its own as a sound (1.0 s) and as a stream (1.0 s)\n")
set(expected_capture "fennic-capture: 11 frames in 11 steps of 50 ms; frame 10 written to capture.pcx, bar at x=160 is #f8fcf8\n")
set(expected_orbit "lumivane-orbit: played a tone once round headless (8.0 s mixed)\n")

# The headless backend, the 5-6-5 layout, no trace, and temporary files in the folder given.
macro(example_environment temporary)
  set(ENV{FENNIC_BACKEND} headless)
  set(ENV{FENNIC_PIXEL_LAYOUT} 565)
  set(ENV{FENNIC_TRACE} "")
  set(ENV{TMPDIR} ${temporary})
endmacro()
