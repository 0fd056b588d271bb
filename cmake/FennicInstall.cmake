# Installs the library (libfennic.a, and libfennic.so when built), its headers (as gfx/fxPage.h, ...),
# the Fennic CMake package and fennic.pc: the component "library", which needs only the targets fennic
# and fennic_shared built. The programs are the component "programs".
include(CMakePackageConfigHelpers)
set(FENNIC_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Fennic)

install(TARGETS fennic EXPORT FennicStaticTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fennic COMPONENT library)
install(EXPORT FennicStaticTargets NAMESPACE Fennic:: DESTINATION ${FENNIC_PACKAGE_DIR} COMPONENT library)
if(TARGET fennic_shared)
  install(TARGETS fennic_shared EXPORT FennicSharedTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT library
      FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fennic COMPONENT library)
  install(EXPORT FennicSharedTargets NAMESPACE Fennic:: DESTINATION ${FENNIC_PACKAGE_DIR} COMPONENT library)
endif()
configure_package_config_file(cmake/FennicConfig.cmake.in
    ${PROJECT_BINARY_DIR}/FennicConfig.cmake
    INSTALL_DESTINATION ${FENNIC_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/FennicConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/FennicConfig.cmake ${PROJECT_BINARY_DIR}/FennicConfigVersion.cmake
    DESTINATION ${FENNIC_PACKAGE_DIR} COMPONENT library)

# fennic.pc finds its prefix from its own place, so the same file serves any install prefix.
file(RELATIVE_PATH FENNIC_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(FENNIC_PC_CFLAGS "")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(FENNIC_PC_CFLAGS " -D_DEBUG")
endif()
if(FENNIC_SANITIZE)
  set(FENNIC_PC_LIBS " -fsanitize=${FENNIC_SANITIZE}")
endif()
configure_file(cmake/fennic.pc.in ${PROJECT_BINARY_DIR}/fennic.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fennic.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
