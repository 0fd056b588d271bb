# Installs the library into a scratch prefix and builds a separate project against the package.
add_test(NAME install.OutsideProjectBuildsAgainstPackage
    COMMAND ${CMAKE_COMMAND}
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install-check
        -DCONSUMER_DIR=${CMAKE_CURRENT_SOURCE_DIR}/install/consumer
        -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/install/checkInstall.cmake)
set_tests_properties(install.OutsideProjectBuildsAgainstPackage PROPERTIES LABELS install TIMEOUT 600)
