# The display fixture turns captured frames into pictures with the capture module beside the program.
target_link_libraries(fennic_tests_gfx PRIVATE lumivane_capture)
