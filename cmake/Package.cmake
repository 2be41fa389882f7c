# `cpack -G DEB` in the build directory makes the Debian package.
set(CPACK_PACKAGE_NAME quirlpost)
set(CPACK_PACKAGE_VENDOR "The Quirlpost developers")
set(CPACK_PACKAGE_CONTACT "The Quirlpost developers <entwickler@quirlpost.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send SMS through a gateway's spool directory")
set(CPACK_PACKAGE_DESCRIPTION
    "Quirlpost is a small German-language desktop program for sending SMS\n"
    "through a gateway. The user types a short message, picks one recipient\n"
    "from a personal address book and presses \"Senden\"; the program drops a\n"
    "send job, a small text file, into the spool directory that the gateway\n"
    "program watches. It talks to no network and no modem itself.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quirlpost.de/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's German texts and its Wayland support are plugins and files, which
# dpkg-shlibdeps cannot see; the DejaVu fonts are the design's faces.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-wayland, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
