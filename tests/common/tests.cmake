# What the show and the tools share is tested as code.
target_link_libraries(fennic_tests_common PRIVATE lumivane_common)
