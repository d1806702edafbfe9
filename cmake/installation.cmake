# What `cmake --install` puts under the prefix, and the Debian package made by
# CPack from the same rules (`make deb`): the programs, the library and its
# headers, the CMake package (find_package(vrp CONFIG), target vrp::vrp), the
# pkg-config file (`pkg-config vrp`) and the Python module.
include(CMakePackageConfigHelpers)

install(TARGETS vrp verifier generateur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vrp_bibliotheque EXPORT vrpTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vrp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(vrp_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vrp)
install(EXPORT vrpTargets NAMESPACE vrp:: DESTINATION ${vrp_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vrpConfig.cmake.in ${PROJECT_BINARY_DIR}/vrpConfig.cmake
  INSTALL_DESTINATION ${vrp_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vrpConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vrpConfig.cmake ${PROJECT_BINARY_DIR}/vrpConfigVersion.cmake
  DESTINATION ${vrp_cmake_dir})

# The prefix is found from the file's own folder, so that the tree can be moved.
file(RELATIVE_PATH vrp_pc_prefixe /racine/${CMAKE_INSTALL_LIBDIR}/pkgconfig /racine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vrp.pc.in ${PROJECT_BINARY_DIR}/vrp.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vrp.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vrp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solveur de tournées de véhicules à capacité (CVRP)")
set(CPACK_PACKAGE_DESCRIPTION "Le programme vrp, ses outils verifier et generateur, la bibliothèque libvrp \
avec ses en-têtes, son paquet CMake et son fichier pkg-config, et le module Python vrp.")
set(VRP_MAINTENEUR "Mainteneurs de vrp <vrp@localhost>" CACHE STRING "The maintainer named by the Debian package")
set(CPACK_PACKAGE_CONTACT ${VRP_MAINTENEUR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the binaries link (libc6, libstdc++6, libgcc-s1), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
if(TARGET vrp_python)
  # The module is built for one version of the interpreter, and reads NumPy arrays.
  math(EXPR vrp_python_mineur_suivant "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${vrp_python_mineur_suivant}), python3-numpy")
endif()
include(CPack)
