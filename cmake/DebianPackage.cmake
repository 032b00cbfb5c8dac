# "cpack -G DEB" in a build folder makes cvpreview_<version>_<arch>.deb. The
# libraries the program links are found by dpkg-shlibdeps; only what it loads
# or runs at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cvpreview)
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvane Support <support@corvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print preview for plain-text reports")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane Preview shows plain-text reports (line-printer output, ledgers,\n"
    "logs with form feeds) laid out on real printer pages, prints them through\n"
    "CUPS and saves them as PDF with embedded fonts. Everything it does with a\n"
    "report also runs without a window from the command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The modes dpkg and lintian expect, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Reports are measured with the metric-compatible fonts that "Courier New"
# resolves to; the window needs a platform plugin, and the bar icons come
# from Breeze (SVG pictures) where the desktop's icon theme lacks them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation")
if(CVP_BUILD_GUI)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-qpa-plugins, breeze-icon-theme, libqt6svg6")
endif()
# Opening the manual and saved PDFs, the documents folder, and the tools that
# file-type registration runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, xdg-user-dirs, shared-mime-info, desktop-file-utils, fonts-dejavu-core")
# A Wayland session runs the window natively with the Wayland plugin; without
# it Qt falls back to XWayland through the xcb plugin, so it is recommended
# rather than required.
if(CVP_BUILD_GUI)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", qt6-wayland")
endif()
include(CPack)
