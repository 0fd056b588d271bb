# The capture benchmark runs the show on the demo show's pictures, and compares with stb's PNG writer.
target_link_libraries(bench_capture PRIVATE lumivane_show lumivane_capture)
target_include_directories(bench_capture PRIVATE ${STB_INCLUDE_DIR})
add_dependencies(bench_capture lumivane-demo)
target_compile_definitions(bench_capture PRIVATE LUMIVANE_DEMO="$<TARGET_FILE:lumivane-demo>")
