# Installs the library, its headers (as gfx/fxPage.h, ...) and the Fennic CMake package: the component
# "library", which needs only the target fennic built. The programs are the component "programs".
include(CMakePackageConfigHelpers)

install(TARGETS fennic EXPORT FennicTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fennic COMPONENT library)
install(EXPORT FennicTargets NAMESPACE Fennic::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Fennic COMPONENT library)
configure_package_config_file(cmake/FennicConfig.cmake.in
    ${PROJECT_BINARY_DIR}/FennicConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Fennic)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/FennicConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/FennicConfig.cmake ${PROJECT_BINARY_DIR}/FennicConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Fennic COMPONENT library)
