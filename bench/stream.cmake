# The stream benchmark runs the show as a program to weigh its memory.
add_dependencies(bench_stream lumivane)
target_compile_definitions(bench_stream PRIVATE LUMIVANE_PROGRAM="$<TARGET_FILE:lumivane>")
