# The capture benchmark runs the show on the demo show's pictures, and compares with stb's PNG writer.
target_link_libraries(bench_capture PRIVATE fennic_bench_demo)
target_include_directories(bench_capture PRIVATE ${STB_INCLUDE_DIR})
