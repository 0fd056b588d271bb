# The export benchmark runs the lumivane program on the demo show, and ffmpeg on the frames it captured.
add_dependencies(bench_export lumivane lumivane-demo)
target_compile_definitions(bench_export PRIVATE LUMIVANE_DEMO="$<TARGET_FILE:lumivane-demo>"
    LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>")
