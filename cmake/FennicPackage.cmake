# Debian packages by CPack (`cpack -G DEB` in a build folder of the release preset): lumivane (the
# component "programs": the programs, their man pages and bash completion) and libfennic-dev (the
# component "library": headers, libfennic.a and libfennic.so, the CMake package, fennic.pc, the
# examples). Dependencies on shared libraries are read from the binaries by dpkg-shlibdeps, beside
# libSDL2, which is loaded at run time.
set(FENNIC_PACKAGE_MAINTAINER "Lumivane developers <lumivane@example.org>" CACHE STRING
    "The Maintainer field of the Debian packages")

# Each package carries its copyright and changelog in its documents folder, as Debian asks; the
# changelog's first entry must be this version.
set(debian ${PROJECT_SOURCE_DIR}/cmake/debian)
file(STRINGS ${debian}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^lumivane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog starts with \"${changelog_top}\"; its first entry must be "
      "for version ${PROJECT_VERSION}")
endif()
set(changelog_gz ${PROJECT_BINARY_DIR}/debian/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian}/changelog)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
execute_process(COMMAND gzip -9nc ${debian}/changelog OUTPUT_FILE ${changelog_gz} COMMAND_ERROR_IS_FATAL ANY)
foreach(component_package programs:lumivane library:libfennic-dev)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${debian}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
      COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumivane developers")
set(CPACK_PACKAGE_CONTACT ${FENNIC_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL programs library)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FENNIC_PACKAGE_MAINTAINER})
# Manual pages go into a package compressed; cmake --install leaves them as written.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/compressManPages.cmake)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME lumivane)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "full-screen picture show with music
Lumivane shows a folder of pictures one after the other, each brought in by
a soft wipe, while its music plays and fades. It runs full screen or in a
window, or headless, capturing every frame and the sound, or writing a video.

The package holds the show and the programs beside it: lumivane-demo (a demo
show), lumivane-make-show (a show from photos and a song),
lumivane-contact-sheet (one picture of a captured show) and lumivane-orbit
(a sound moved once around the listener), with their manual pages and bash
completion.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libfennic-dev)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libdevel)
# libSDL2 is loaded at run time when the SDL backend is chosen, so dpkg-shlibdeps cannot see it: both
# packages name it. No program links SDL for the library (its headers include none of SDL's).
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SUGGESTS "pkg-config, cmake")
# The shlibs file names libfennic-dev for programs linking libfennic.so; the ldconfig trigger refreshes the
# loader's cache (CPack's postinst calls ldconfig as well).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "small C++ game library: display, pages, PCX, WAVE, 3D sound
Fennic gives a game a display device (full screen or a window), 16-bit pixel
layouts with colour and blend tables, pages (pixel buffers), a PCX decoder
and writer, a sound device with a software mixer and a 3D listener, a WAVE
reader and writer, and static, streaming and 3D sound buffers. It runs on
SDL2 or on a headless backend with a virtual clock, which captures every
frame and the mixed sound.

The package holds the headers, the static and the shared library, a CMake
package (find_package(Fennic)), fennic.pc for pkg-config and the examples.")

include(CPack)
