# The Debian package of all programs with their data, manual pages and (when built) the desktop
# program's desktop file, MIME type and icon: "make package", or cpack in a configured build tree.
# Installed, the programs and data live in /usr/lib/velmora with links in /usr/bin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "velmora developers <velmora@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "styles of i-series arranger keyboards taken apart and put back together")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Takes the accompaniment styles of a style file (.sty, four slots) apart into one Standard MIDI File\n"
       "per variant, to be edited in any sequencer, and packs them back for the keyboard. The desktop\n"
       "program shows the four slots, converts both ways, edits style properties in place, prepares and\n"
       "checks variant files and plays them; the console programs outwove, inwove, prepwove, styleinfo and\n"
       "playwove do the same from scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link decide the dependencies (dpkg-shlibdeps); the SoundFont is what the
# built-in synthesizer plays with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
