# Script: install the build (whole into PREFIX, which the other install tests use, and each component
# alone), configure and build the consumer with find_package(Fennic) and run it; then build only the
# library in a fresh tree and install its component.
include(${CMAKE_CURRENT_LIST_DIR}/installRun.cmake)
file(REMOVE_RECURSE ${WORK_DIR} ${PREFIX})
set(prefix ${PREFIX})

set(library_files include/fennic/gfx/fxPage.h include/fennic/gfx/fxPixelFormat.h
    include/fennic/platform/win32/winTypes.h lib/libfennic.a lib/libfennic.so lib/libfennic.so.${SOVERSION}
    lib/cmake/Fennic/FennicConfig.cmake lib/pkgconfig/fennic.pc share/doc/libfennic-dev/examples/page/main.cpp)
set(program_files)
foreach(program ${FENNIC_PROGRAMS})
  list(APPEND program_files bin/${program} share/man/man1/${program}.1
      share/bash-completion/completions/${program})
endforeach()

# Every file of the list is there (present TRUE) or none is (FALSE).
function(expect root present)
  foreach(file ${ARGN})
    if(present AND NOT EXISTS ${root}/${file})
      message(FATAL_ERROR "${root} lacks ${file}")
    elseif(NOT present AND EXISTS ${root}/${file})
      message(FATAL_ERROR "${root} holds ${file}, which belongs to another component")
    endif()
  endforeach()
endfunction()

run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})
expect(${prefix} TRUE ${library_files} ${program_files})
# What is private to a source folder stays out.
expect(${prefix} FALSE include/fennic/image/fxPcxLines.h include/fennic/platform/backend/sdl/sdlVideo.h
    include/fennic/platform/backend/headless/headlessDisplayState.h)
foreach(component library programs)
  run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/${component} --component ${component})
endforeach()
expect(${WORK_DIR}/library TRUE ${library_files})
expect(${WORK_DIR}/library FALSE ${program_files})
expect(${WORK_DIR}/programs TRUE ${program_files})
expect(${WORK_DIR}/programs FALSE ${library_files})
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
# FENNIC_USE_STATIC takes the static library where both are installed.
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build-static -G Ninja -DFENNIC_USE_STATIC=ON
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build-static)
run(readelf -d ${WORK_DIR}/build/consumer)
if(NOT RUN_OUTPUT MATCHES "libfennic\\.so\\.${SOVERSION}")
  message(FATAL_ERROR "the consumer does not use the shared library:\n${RUN_OUTPUT}")
endif()
run(readelf -d ${WORK_DIR}/build-static/consumer)
if(RUN_OUTPUT MATCHES "libfennic")
  message(FATAL_ERROR "the consumer built with FENNIC_USE_STATIC needs the shared library:\n${RUN_OUTPUT}")
endif()
run(${WORK_DIR}/build-static/consumer)

# The library alone (unless LIBRARY_ALONE is OFF): a tree where only the library targets are built
# installs its component.
if(NOT LIBRARY_ALONE)
  return()
endif()
# What that tree builds and installs is checked, not its code, so it is compiled with no build type:
# neither optimised nor with debug information, several times faster to build.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/only-library -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE= -DFENNIC_TESTS=OFF -DFENNIC_BENCH=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/only-library --target fennic fennic_shared -j 4)
run(${CMAKE_COMMAND} --install ${WORK_DIR}/only-library --prefix ${WORK_DIR}/only-library-prefix --component library)
expect(${WORK_DIR}/only-library-prefix TRUE ${library_files})
