# Script: makes the Debian packages of a release build (cpack -G DEB), checks what each holds and
# depends on and that lintian finds no error, installs both into a fresh dpkg root, runs the installed
# programs (--version, a headless turn of the demo show), builds examples against the installed
# library (CMake and pkg-config) and runs them, then removes the packages and checks nothing is left.
include(${CMAKE_CURRENT_LIST_DIR}/installRun.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/exampleOutputs.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/run)

run(${CPACK} -G DEB -B ${WORK_DIR}/debs --config ${BINARY_DIR}/CPackConfig.cmake)
run(dpkg --print-architecture)
string(STRIP "${RUN_OUTPUT}" arch)
set(programs_deb ${WORK_DIR}/debs/lumivane_${VERSION}_${arch}.deb)
set(library_deb ${WORK_DIR}/debs/libfennic-dev_${VERSION}_${arch}.deb)
file(GLOB debs ${WORK_DIR}/debs/*.deb)
list(SORT debs)
if(NOT debs STREQUAL "${library_deb};${programs_deb}")
  message(FATAL_ERROR "cpack made ${debs}, not ${library_deb} and ${programs_deb}")
endif()

# What each package holds (and what it must leave to the other).
function(expect_contents deb)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HOLDS;LACKS")
  run(dpkg-deb --contents ${deb})
  set(listing "${RUN_OUTPUT}")
  foreach(path ${arg_HOLDS})
    if(NOT listing MATCHES " \\./${path}( -> [^\n]+)?\n")
      message(FATAL_ERROR "${deb} lacks /${path}:\n${listing}")
    endif()
  endforeach()
  foreach(path ${arg_LACKS})
    if(listing MATCHES " \\./${path}")
      message(FATAL_ERROR "${deb} holds /${path}, which is not its own:\n${listing}")
    endif()
  endforeach()
endfunction()
set(program_paths usr/share/doc/lumivane/copyright usr/share/doc/lumivane/changelog.gz)
foreach(program ${FENNIC_PROGRAMS})
  list(APPEND program_paths usr/bin/${program} usr/share/man/man1/${program}.1.gz
      usr/share/bash-completion/completions/${program})
endforeach()
expect_contents(${programs_deb} HOLDS ${program_paths}
    LACKS usr/include usr/lib/libfennic usr/lib/cmake usr/lib/pkgconfig "usr/share/man/[^\n]*\\.1\n")
expect_contents(${library_deb}
    HOLDS usr/include/fennic/gfx/fxPage.h usr/include/fennic/sound/fxDS3DBuffer.h
        usr/include/fennic/platform/backend/headless/headlessControl.h
        usr/lib/libfennic.a usr/lib/libfennic.so usr/lib/libfennic.so.${SOVERSION}
        usr/lib/cmake/Fennic/FennicConfig.cmake usr/lib/pkgconfig/fennic.pc
        usr/share/doc/libfennic-dev/examples/page/main.cpp usr/share/doc/libfennic-dev/copyright
        usr/share/doc/libfennic-dev/changelog.gz
    LACKS usr/bin usr/share/man)

# Dependencies come from the shared libraries the binaries link; each names a package this machine has.
function(expect_depends deb)
  run(dpkg-deb --field ${deb} Depends)
  set(depends "${RUN_OUTPUT}")
  foreach(name ${ARGN})
    if(NOT depends MATCHES "(^|, )${name}( \\(|,|\n)")
      message(FATAL_ERROR "${deb} does not depend on ${name}: ${depends}")
    endif()
  endforeach()
  string(REGEX REPLACE " *\\([^)]*\\)" "" names "${depends}")
  string(REGEX REPLACE "[,|\n ]+" ";" names "${names}")
  foreach(name ${names})
    execute_process(COMMAND dpkg-query --show --showformat=\${Status} ${name} OUTPUT_VARIABLE status
        ERROR_QUIET)
    if(NOT status STREQUAL "install ok installed" AND NOT name MATCHES "^lib(c6|gcc-s1|stdc\\+\\+6)$")
      message(FATAL_ERROR "${deb} depends on ${name}, which is no package here (${status})")
    endif()
  endforeach()
endfunction()
expect_depends(${programs_deb} libc6 libstdc\\+\\+6 libsdl2-2\\.0-0 libavcodec[0-9]+ libspng0)
expect_depends(${library_deb} libc6 libsdl2-2\\.0-0)

# lintian: no error (warnings are printed for reading).
execute_process(COMMAND lintian --fail-on error --tag-display-limit 0 ${programs_deb} ${library_deb}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian:\n${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "lintian failed (${code}) on the packages:\n${out}${err}")
endif()

# A fresh root with an empty dpkg database; the programs run on this machine's shared libraries, which
# the root does not hold, so its dependency check is relaxed; it needs no superuser. The root has no
# shell, so the maintainer scripts run outside it, with an ldconfig that only notes its call in place of
# the machine's.
set(root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates ${root}/var/lib/dpkg/triggers)
file(TOUCH ${root}/var/lib/dpkg/status ${root}/var/lib/dpkg/available)
file(WRITE ${WORK_DIR}/stub/ldconfig "#!/bin/sh\necho ldconfig >> ${WORK_DIR}/ldconfig-calls\n")
file(CHMOD ${WORK_DIR}/stub/ldconfig PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(dpkg ${CMAKE_COMMAND} -E env PATH=${WORK_DIR}/stub:$ENV{PATH}
    dpkg --root=${root} --log=${WORK_DIR}/dpkg.log --force-depends --force-script-chrootless --force-not-root)
run(${dpkg} --install ${library_deb} ${programs_deb})
if(NOT EXISTS ${WORK_DIR}/ldconfig-calls)
  message(FATAL_ERROR "installing libfennic-dev did not refresh the loader's cache")
endif()
foreach(package lumivane libfennic-dev)
  run(dpkg-query --admindir=${root}/var/lib/dpkg --show --showformat=\${Status} ${package})
  if(NOT RUN_OUTPUT STREQUAL "install ok installed")
    message(FATAL_ERROR "${package} is not installed in ${root}: ${RUN_OUTPUT}")
  endif()
endforeach()

set(bin ${root}/usr/bin)
expect_output("lumivane ${VERSION}\n" ${bin}/lumivane --version)
run(${bin}/lumivane-demo --out ${WORK_DIR}/show)
run(${bin}/lumivane --headless --once --quiet --capture ${WORK_DIR}/capture ${WORK_DIR}/show)
file(GLOB frames ${WORK_DIR}/capture/frame-*.png)
list(LENGTH frames frame_count)
file(SIZE ${WORK_DIR}/capture/audio.wav audio_size)
if(NOT frame_count EQUAL 1914 OR audio_size LESS 1000000)
  message(FATAL_ERROR "the installed show captured ${frame_count} frames (not the 1914 steps of one turn) "
      "and ${audio_size} bytes of sound")
endif()
file(REMOVE_RECURSE ${WORK_DIR}/capture)

# Examples from the installed documents: one with CMake, one with pkg-config, both on the shared library.
set(examples ${root}/usr/share/doc/libfennic-dev/examples)
example_environment(${WORK_DIR}/run)
run(${CMAKE_COMMAND} -S ${examples}/capture -B ${WORK_DIR}/capture-example -G Ninja
    -DCMAKE_PREFIX_PATH=${root}/usr -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_FLAGS=-Werror)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/capture-example)
expect_output("${expected_capture}" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/run
    ${WORK_DIR}/capture-example/fennic-capture)
set(ENV{PKG_CONFIG_PATH} ${root}/usr/lib/pkgconfig)
run(${PKG_CONFIG} --cflags --libs fennic)
string(FIND "${RUN_OUTPUT}" "-I${root}/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "pkg-config did not read the installed fennic.pc: ${RUN_OUTPUT}")
endif()
separate_arguments(flags UNIX_COMMAND "${RUN_OUTPUT}")
run(${CXX} -std=c++20 -Werror ${examples}/sound/main.cpp ${flags} -o ${WORK_DIR}/sound-pc)
set(ENV{LD_LIBRARY_PATH} ${root}/usr/lib)
expect_output("${expected_sound}" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/run ${WORK_DIR}/sound-pc)
unset(ENV{LD_LIBRARY_PATH})

# Removing the packages takes every file they installed.
run(${dpkg} --remove lumivane libfennic-dev)
file(GLOB_RECURSE left ${root}/usr/*)
if(left)
  message(FATAL_ERROR "removing the packages left ${left}")
endif()
