# Installs the build into a scratch prefix (install.OutsideProjectBuildsAgainstPackage), then, against
# what is installed there: the shared library's symbols, a separate project with find_package, and every
# example built as a project of its own with CMake and with pkg-config, run headless. The Debian packages
# have their test in packages.cmake.
find_program(FENNIC_PKG_CONFIG pkg-config REQUIRED)
set(FENNIC_INSTALL_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/install-prefix)
set(FENNIC_INSTALL_ARGS -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
    -DPREFIX=${FENNIC_INSTALL_PREFIX} -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DSOVERSION=${FENNIC_SOVERSION} -DPKG_CONFIG=${FENNIC_PKG_CONFIG})

# The library built alone is the same in every preset: the sanitizer presets leave that check to the others.
if(FENNIC_SANITIZE)
  set(library_alone OFF)
else()
  set(library_alone ON)
endif()
add_test(NAME install.OutsideProjectBuildsAgainstPackage
    COMMAND ${CMAKE_COMMAND} ${FENNIC_INSTALL_ARGS}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install-check
        -DCONSUMER_DIR=${CMAKE_CURRENT_SOURCE_DIR}/install/consumer
        -DLIBRARY_ALONE=${library_alone}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/install/checkInstall.cmake)
set_tests_properties(install.OutsideProjectBuildsAgainstPackage PROPERTIES LABELS install TIMEOUT 600
    FIXTURES_SETUP fennic_installed)

add_test(NAME install.SharedLibraryExportsTheHeadersOnly
    COMMAND ${CMAKE_COMMAND} ${FENNIC_INSTALL_ARGS} -P ${CMAKE_CURRENT_SOURCE_DIR}/install/checkSymbols.cmake)
add_test(NAME install.ExamplesBuildOutsideAndRunHeadless
    COMMAND ${CMAKE_COMMAND} ${FENNIC_INSTALL_ARGS} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/examples-check
        -P ${CMAKE_CURRENT_SOURCE_DIR}/install/checkExamples.cmake)
set_tests_properties(install.SharedLibraryExportsTheHeadersOnly install.ExamplesBuildOutsideAndRunHeadless
    PROPERTIES LABELS install TIMEOUT 600 FIXTURES_REQUIRED fennic_installed)
