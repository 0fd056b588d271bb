# The show's benchmarks drive its main window.
target_link_libraries(bench_show PRIVATE lumivane_show)
