# The Debian packages' test (label packages), in an optimised build even when its other tests are not built:
# the packages ship what that build made. It makes them with cpack, checks them and installs them into a
# fresh root (checkPackages.cmake). Needs dpkg-dev (dpkg-shlibdeps), lintian and pkg-config.
find_program(FENNIC_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(FENNIC_LINTIAN lintian)
find_program(FENNIC_PKG_CONFIG pkg-config)
# An optimised build without sanitizers: Release, or RelWithDebInfo (the default preset), whose code is the
# same and whose debug information CPack strips.
if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" OR FENNIC_SANITIZE)
  return()
endif()
if(NOT FENNIC_DPKG_SHLIBDEPS OR NOT FENNIC_LINTIAN OR NOT FENNIC_PKG_CONFIG)
  message(STATUS "The Debian packages are not tested: dpkg-shlibdeps, lintian or pkg-config is missing")
  return()
endif()
enable_testing()
add_test(NAME packages.DebianPackagesInstallAndRun
    COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${PROJECT_BINARY_DIR} -DCXX=${CMAKE_CXX_COMPILER}
        -DPKG_CONFIG=${FENNIC_PKG_CONFIG} -DCPACK=${CMAKE_CPACK_COMMAND} -DVERSION=${PROJECT_VERSION}
        -DSOVERSION=${FENNIC_SOVERSION} -DWORK_DIR=${PROJECT_BINARY_DIR}/packages-check
        -P ${CMAKE_CURRENT_LIST_DIR}/checkPackages.cmake)
set_tests_properties(packages.DebianPackagesInstallAndRun PROPERTIES LABELS packages TIMEOUT 900)
