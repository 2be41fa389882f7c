# `cpack -G DEB` in the build directory makes the Debian package.
set(CPACK_PACKAGE_NAME quirlpost)
set(CPACK_PACKAGE_VENDOR "The Quirlpost developers")
set(CPACK_PACKAGE_CONTACT "The Quirlpost developers <entwickler@quirlpost.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send SMS through a gateway's spool directory")
set(CPACK_PACKAGE_DESCRIPTION
    "Quirlpost is a small German-language desktop program for sending SMS\n"
    "through a gateway. The user types a short message, picks one recipient\n"
    "from a personal address book and presses 'Senden'. The program drops a\n"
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

# Two packages from one build: the desktop program (the install rules without
# a component) keeps the name quirlpost; the gateway goes as quirlpost-gateway.
set(CPACK_DEB_COMPONENT_INSTALL ON)
# A gateway-only build (QUIRLPOST_DESKTOP=OFF) makes the gateway's alone.
if(QUIRLPOST_DESKTOP)
  set(CPACK_COMPONENTS_ALL Unspecified gateway)
else()
  set(CPACK_COMPONENTS_ALL gateway)
endif()
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME quirlpost)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
# CPack puts the summary line in front of each component's description.
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_GATEWAY_PACKAGE_NAME quirlpost-gateway)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_SECTION net)
# gammu-smsd brings gammu-smsd-inject and SMSD itself, and creates the group
# "gammu" the gateway's user belongs to; systemd reads the unit, sysusers.d and
# tmpfiles.d files.
set(CPACK_DEBIAN_GATEWAY_PACKAGE_DEPENDS "gammu-smsd, systemd")
set(CPACK_DEBIAN_GATEWAY_DESCRIPTION
    "This is the gateway program: quirlpost-gateway takes every send job that\n"
    "Quirlpost desktops write into a spool directory and hands its text to the\n"
    "queue of Gammu SMSD, which sends it through a phone or GSM modem. It runs\n"
    "as a systemd service under a system user of its own, watches the spool\n"
    "with inotify, holds jobs until their send time, and keeps bad jobs in a\n"
    "folder of their own.")
string(REPLACE ";" "" CPACK_DEBIAN_GATEWAY_DESCRIPTION "${CPACK_DEBIAN_GATEWAY_DESCRIPTION}")
set(CPACK_DEBIAN_GATEWAY_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/gateway/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/gateway/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/gateway/postrm)
include(CPack)
