# The Debian package, made by CPack from the install rules (scripts/package runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME latchkey)
set(CPACK_PACKAGE_VENDOR "The Latchkey developers")
set(CPACK_PACKAGE_CONTACT "The Latchkey developers <latchkey@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point-and-click escape-the-room game")
set(CPACK_PACKAGE_DESCRIPTION [[
Latchkey is an escape-the-room game in three rooms, a study, a workshop and
an attic laboratory, each a row of scenes to walk along. Open close-ups,
take what lies about, drag items from the inventory onto where they belong,
and solve the tile boards, symbol cyclers, button orders and number dials
whose clues are hidden in each room until its exit door opens.

Every room is saved when it is left. The adverts are the game's own and work
without a network.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The shared libraries' packages come from dpkg-shlibdeps; the font and the link opener are
# used at run time only, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
