# Installing and the Debian package.
#
#   cmake --install build --prefix PREFIX      into a prefix
#   cd build && cpack -G DEB                    tallyhouse_<version>_<arch>.deb
#
# Layout under the prefix: the program in lib/tallyhouse, what it ships (blank
# account set, master list, demonstration set, templates, pictures, help page) in
# share/tallyhouse, the launcher bin/tallyhouse, the menu entry, icons, AppStream
# metainfo, manual page and documents where a desktop and dpkg look for them.
# Only what the build made is installed: the databases as the generator wrote
# them (not the staged copies the program may have opened since), the templates
# from the sources, never a -wal/-shm journal or a test's file.

set(TH_PRISTINE_DIR ${CMAKE_BINARY_DIR}/pristine)
set(TH_PKG_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TH_PKG_DIR})

install(TARGETS tallyhouse RUNTIME DESTINATION lib/tallyhouse)
install(FILES ${TH_PRISTINE_DIR}/TallyHouse.MDB ${TH_PRISTINE_DIR}/TallyShare.dll
  ${CMAKE_SOURCE_DIR}/assets/Help.html ${CMAKE_CURRENT_LIST_DIR}/shipped-earlier.sha256
  DESTINATION share/tallyhouse)
install(FILES "${TH_PRISTINE_DIR}/DataBase/软件演示帐套.ddb" DESTINATION share/tallyhouse/DataBase)
file(GLOB TH_SHIPPED_TEMPLATES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Frf/*.frf)
install(FILES ${TH_SHIPPED_TEMPLATES} DESTINATION share/tallyhouse/Frf)
install(DIRECTORY ${TH_STAGE_DIR}/Res/ DESTINATION share/tallyhouse/Res PATTERN ".*" EXCLUDE)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/assets/desktop/tallyhouse-launcher.sh DESTINATION bin RENAME tallyhouse)

foreach(size 16 24 32 48 64 128 256)
  install(FILES ${TH_STAGE_DIR}/Res/TallyHouse-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tallyhouse.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tallyhouse.svg DESTINATION share/icons/hicolor/scalable/apps)

configure_file(${CMAKE_CURRENT_LIST_DIR}/tallyhouse.metainfo.xml
  ${TH_PKG_DIR}/io.github.tallyhouse.tallyhouse.metainfo.xml @ONLY)
install(FILES ${TH_PKG_DIR}/io.github.tallyhouse.tallyhouse.metainfo.xml DESTINATION share/metainfo)

# Manual page and changelog compressed as Debian wants them (gzip -9n: no name, no time).
configure_file(${CMAKE_CURRENT_LIST_DIR}/tallyhouse.1 ${TH_PKG_DIR}/tallyhouse.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${TH_PKG_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${TH_PKG_DIR}/tallyhouse.1.gz ${TH_PKG_DIR}/changelog.gz
  COMMAND gzip -9nkf ${TH_PKG_DIR}/tallyhouse.1 ${TH_PKG_DIR}/changelog
  DEPENDS ${TH_PKG_DIR}/tallyhouse.1 ${TH_PKG_DIR}/changelog VERBATIM)
add_custom_target(th_package_docs ALL DEPENDS ${TH_PKG_DIR}/tallyhouse.1.gz ${TH_PKG_DIR}/changelog.gz)
install(FILES ${TH_PKG_DIR}/tallyhouse.1.gz DESTINATION share/man/man1)
install(FILES ${TH_PKG_DIR}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
  ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tallyhouse)

# The menu entry names the launcher by its full path, known only at install time
# (cmake --install --prefix may differ from the configured prefix).
install(CODE "
  set(TH_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/tallyhouse\")
  configure_file(\"${CMAKE_SOURCE_DIR}/assets/desktop/tallyhouse.desktop.in\"
                 \"${TH_PKG_DIR}/tallyhouse.desktop\" @ONLY)
  file(INSTALL \"${TH_PKG_DIR}/tallyhouse.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
")

# The Debian package: dependencies from the shared libraries the program links,
# plus the plug-ins and data that no library link names.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE TH_DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TH_DEB_ARCH)
  set(TH_DEB_ARCH amd64)
endif()
set(CPACK_PACKAGE_NAME tallyhouse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TallyHouse developers")
set(CPACK_PACKAGE_CONTACT "TallyHouse developers <dev@tallyhouse.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "book-keeping for a small trading business (塔利进销存)")
set(CPACK_PACKAGE_DESCRIPTION
  "TallyHouse records the purchases, returns, sales and money of a small shop and
derives from them stock, debts of customers and suppliers, account balances and
profit. It prints bills and reports and exports lists to spreadsheets. Its
windows are in Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME tallyhouse_${PROJECT_VERSION}_${TH_DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TH_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# The test command builds the package and checks it (lintian, contents, metainfo).
add_test(NAME package_deb COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-deb.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_deb PROPERTIES TIMEOUT 300)
