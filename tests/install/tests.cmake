# Installs the build into a scratch prefix (install.OutsideProjectBuildsAgainstPackage), then, against
# what is installed there: the shared library's symbols, a separate project with find_package, and every
# example built as a project of its own with CMake and with pkg-config, run headless. A release build
# also makes, checks and installs the Debian packages (label packages).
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

# The Debian packages, made from a release build (they ship what it built), installed into a fresh root
# and run there. Needs dpkg-dev (dpkg-shlibdeps) and lintian.
find_program(FENNIC_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(FENNIC_LINTIAN lintian)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND FENNIC_DPKG_SHLIBDEPS AND FENNIC_LINTIAN)
  add_test(NAME packages.DebianPackagesInstallAndRun
      COMMAND ${CMAKE_COMMAND} ${FENNIC_INSTALL_ARGS} -DCPACK=${CMAKE_CPACK_COMMAND} -DVERSION=${PROJECT_VERSION}
          -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/packages-check
          -P ${CMAKE_CURRENT_SOURCE_DIR}/install/checkPackages.cmake)
  set_tests_properties(packages.DebianPackagesInstallAndRun PROPERTIES LABELS packages TIMEOUT 900)
elseif(CMAKE_BUILD_TYPE STREQUAL "Release")
  message(STATUS "The Debian packages are not tested: dpkg-shlibdeps or lintian is missing")
endif()
