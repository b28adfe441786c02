# `cmake --install` puts the game under its prefix as a desktop expects it: the program in bin/, its
# assets in share/lantern/ (where the program looks for them, relative to itself), the desktop
# entry, the icon at the standard sizes and the AppStream metainfo. The Noto fonts are not copied:
# the game reads them where Debian's fonts-noto-core and fonts-noto-cjk put them, as it links the
# system's libraries, so they get the distribution's updates (and the package depends on them).
include(GNUInstallDirs)
set(LANTERN_ID com.quillmark.lanternnight)

install(TARGETS lantern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lantern
  # the story sources and their translations are compiled into the story files
  PATTERN "*.story" EXCLUDE
  PATTERN "lang" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LANTERN_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LANTERN_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/art/icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${LANTERN_ID}.svg)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${LANTERN_ID}.png)
endforeach()

# `cpack` makes a Debian package; its dependencies are the packages of the libraries the program
# links (dpkg-shlibdeps reads them off the program) and the fonts it reads.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lantern-night)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Escape-room puzzles at a summer festival after its lanterns have gone out")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillmark <games@quillmark.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.quillmark.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
include(CPack)
