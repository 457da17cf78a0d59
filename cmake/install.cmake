# Install rules, pkg-config file and CMake package config so games find the engine the usual ways.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS orbanix EXPORT orbanixTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/orbanix DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT orbanixTargets NAMESPACE orbanix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/orbanix)

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/orbanixConfig.cmake
    "include(\${CMAKE_CURRENT_LIST_DIR}/orbanixTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/orbanixConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orbanixConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/orbanixConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/orbanix)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/orbanix.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orbanix.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orbanix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
