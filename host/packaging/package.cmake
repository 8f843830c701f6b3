# The Linux installer: `make package` (or `cpack` in the build folder) writes
# package/Quillara-linux-amd64.deb with the desktop app, its menu entry and its
# icons. The web client is packed into the executable, so nothing else is
# installed; the libraries it links come in as dependencies computed by
# dpkg-shlibdeps.
include(GNUInstallDirs)

install(TARGETS quillara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/linux/quillara.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 72 96 144 192 512)
  install(FILES ${PROJECT_SOURCE_DIR}/web/public/icons/icon-${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quillara.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillara)
set(CPACK_PACKAGE_VENDOR "Quillara")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quillara desktop: digital textbooks with practice and tests")
set(CPACK_PACKAGE_CONTACT "Quillara <support@quillara.example>")
set(CPACK_PACKAGE_FILE_NAME Quillara-linux-amd64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/linux/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(QUILLARA_BUILD_TESTS)
  add_test(NAME host.package
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(host.package PROPERTIES TIMEOUT 300)
endif()
