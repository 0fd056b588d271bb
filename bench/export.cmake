# The export benchmark runs the show on the demo show's pictures, and ffmpeg on its captured frames.
target_link_libraries(bench_export PRIVATE fennic_bench_demo)
