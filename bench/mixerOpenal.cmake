# OpenAL Soft is a peer only (bench/peers-packages.txt): without it the benchmark times our mixer alone.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PEER_OPENAL QUIET IMPORTED_TARGET openal)
endif()
if(PEER_OPENAL_FOUND)
  target_link_libraries(bench_mixerOpenal PRIVATE PkgConfig::PEER_OPENAL)
  target_compile_definitions(bench_mixerOpenal PRIVATE FENNIC_BENCH_OPENAL=1)
endif()
