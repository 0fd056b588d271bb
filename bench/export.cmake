# The export benchmark runs the show on the demo show's pictures, and ffmpeg on its captured frames.
target_link_libraries(bench_export PRIVATE lumivane_show lumivane_capture)
add_dependencies(bench_export lumivane-demo)
target_compile_definitions(bench_export PRIVATE LUMIVANE_DEMO="$<TARGET_FILE:lumivane-demo>")
