# The Linux installer: `make package` (or `cpack` in the build folder) writes
# package/Quillara-linux-amd64.deb with the desktop app, its menu entry, icons,
# manual page, copyright and changelog, and the APT source and signing key
# through which the system's software updates install later versions. The web
# client is packed into the executable, so nothing else is installed; the
# libraries it links come in as dependencies computed by dpkg-shlibdeps.
include(GNUInstallDirs)

set(package_dir ${CMAKE_CURRENT_BINARY_DIR}/package-files)
set(linux_dir ${CMAKE_CURRENT_LIST_DIR}/linux)
file(MAKE_DIRECTORY ${package_dir})

# The menu entry names the window's class, which GTK takes from the application id.
configure_file(${linux_dir}/quillara.desktop.in ${package_dir}/quillara.desktop @ONLY)
configure_file(${linux_dir}/quillara.sources.in ${package_dir}/quillara.sources @ONLY)
configure_file(${linux_dir}/changelog.in ${package_dir}/changelog @ONLY)

# Compressed as Debian's tools do: maximum level, no name or time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(pair "changelog.gz|${package_dir}/changelog" "quillara.1.gz|${linux_dir}/quillara.1")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 output)
  list(GET pair 1 input)
  add_custom_command(OUTPUT ${package_dir}/${output}
                     COMMAND ${GZIP_PROGRAM} -9n -c ${input} > ${package_dir}/${output}
                     DEPENDS ${input})
  list(APPEND package_outputs ${package_dir}/${output})
endforeach()

# Every size of the hicolor theme a menu, dock or launcher asks for, drawn from
# the one SVG (rsvg-convert from librsvg2-bin).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_sizes 16 24 32 48 64 128 256 512)
foreach(size ${icon_sizes})
  set(icon ${package_dir}/icons/${size}x${size}/quillara.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/icons/${size}x${size}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${linux_dir}/quillara.svg
                     DEPENDS ${linux_dir}/quillara.svg)
  list(APPEND package_outputs ${icon})
endforeach()

# The archive's signing key: an OpenPGP secret key file, a setting of the
# release. Without one a build signs its own repository with a key made once
# in the build folder, as it does its updates. The package carries the public
# half as the keyring its APT source names.
set(QUILLARA_APT_KEY "" CACHE FILEPATH
    "OpenPGP secret key file that signs the APT repository (default: one made in the build folder)")
set(QUILLARA_APT_KEY_DIR ${CMAKE_CURRENT_BINARY_DIR}/apt-keys)
set(apt_keyring ${package_dir}/quillara-archive-keyring.pgp)
add_custom_command(OUTPUT ${apt_keyring}
                   COMMAND ${CMAKE_CURRENT_LIST_DIR}/apt_key.sh ${QUILLARA_APT_KEY_DIR}
                           ${apt_keyring} ${QUILLARA_APT_KEY}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/apt_key.sh ${QUILLARA_APT_KEY}
                   COMMENT "APT signing key of this build"
                   VERBATIM)
list(APPEND package_outputs ${apt_keyring})
add_custom_target(quillara_package_files ALL DEPENDS ${package_outputs})

install(TARGETS quillara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped as dh_strip does: no symbols, no compiler notes.
find_program(STRIP_PROGRAM NAMES strip REQUIRED)
install(CODE "execute_process(COMMAND ${STRIP_PROGRAM} --remove-section=.comment --remove-section=.note
  --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillara\"
  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${package_dir}/quillara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${icon_sizes})
  install(FILES ${package_dir}/icons/${size}x${size}/quillara.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${linux_dir}/quillara.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${package_dir}/quillara.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${linux_dir}/copyright ${package_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillara)
install(FILES ${apt_keyring} DESTINATION ${CMAKE_INSTALL_DATADIR}/keyrings)
# The APT source is added by the maintainer scripts on first installation (and removed on
# purge), as desktop applications outside the Debian archive do; the package itself ships only
# its template, so it installs no file under /etc/apt.
install(FILES ${package_dir}/quillara.sources DESTINATION ${CMAKE_INSTALL_DATADIR}/quillara)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillara)
set(CPACK_PACKAGE_VENDOR "Quillara")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "digital textbooks with practice, tests and an AI tutor")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop app of the Quillara learning platform. Learners read their school's\n"
    "and publishers' books page by page, answer the questions in them, ask the\n"
    "AI tutor beside the text, revisit their mistakes and take adaptive tests.\n"
    "Teachers run classes, assignments and live quizzes; parents and coaches\n"
    "follow progress; publishers turn books into interactive courses.\n"
    "\n"
    "The package adds the platform's APT source, so the system's software\n"
    "updates install new versions.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "Quillara <support@quillara.example>")
set(CPACK_PACKAGE_FILE_NAME Quillara-linux-amd64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${linux_dir}/postinst ${linux_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(QUILLARA_BUILD_TESTS)
  add_test(NAME host.package
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(host.package PROPERTIES TIMEOUT 300)
  # Debian's own checker: any error, warning or information tag fails.
  add_test(NAME host.package.lintian
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/lintian_package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(host.package.lintian PROPERTIES TIMEOUT 600)
  if(QUILLARA_WITH_SERVER)
    add_test(NAME host.package.apt
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/apt_repository_test.sh ${PROJECT_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR})
    set_tests_properties(host.package.apt PROPERTIES TIMEOUT 300)
  endif()
endif()
