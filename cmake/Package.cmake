# The Debian package of all programs with their data, manual pages, documentation and (when built) the
# desktop program's desktop file, MIME type, AppStream metadata and icons: "make package", or cpack in a
# configured build tree. Installed, the programs live in /usr/bin, their data in /usr/share/velmora and
# the documentation, with the licence, in /usr/share/doc/velmora.
set(velmora_docdir ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# The changelog's newest entry is the version being built; a version changed without an entry would ship
# a package whose changelog says otherwise.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog velmora_changelog_top LIMIT_COUNT 1)
if(NOT velmora_changelog_top MATCHES "^velmora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/debian/changelog begins with \"${velmora_changelog_top}\", not with version "
                      "${PROJECT_VERSION}: add an entry for it")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake)
set(velmora_changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
velmora_gzip(${PROJECT_SOURCE_DIR}/data/debian/changelog ${velmora_changelog})
add_custom_target(velmora_changelog ALL DEPENDS ${velmora_changelog})
install(FILES ${velmora_changelog} ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${velmora_docdir})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/PLAYER.md
              ${PROJECT_SOURCE_DIR}/docs/STYLEINFO.md
        DESTINATION ${velmora_docdir})
install(FILES ${PROJECT_SOURCE_DIR}/docs/styleinfo.schema.json DESTINATION ${VELMORA_INSTALL_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "velmora developers <velmora@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "styles of i-series arranger keyboards taken apart and put back together")
# Lines of the long description stay within 80 characters.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Takes the accompaniment styles of a style file (.sty, four slots) apart into\n"
       "one Standard MIDI File per variant, to be edited in any sequencer, and packs\n"
       "them back for the keyboard. The desktop program shows the four slots,\n"
       "converts both ways, edits style properties in place, prepares and checks\n"
       "variant files and plays them; the console programs outwove, inwove,\n"
       "prepwove, styleinfo and playwove do the same from scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link decide the dependencies (dpkg-shlibdeps). The SoundFont is what the
# built-in synthesizer plays with; Qt's translations make its own dialogs German in the German interface.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The programs go into the package without their symbols.
set(CPACK_STRIP_FILES ON)
include(CPack)
