# What "cmake --install" puts under the prefix, where the freedesktop
# specifications look for it: the program in bin, the modules it loads (the
# command line's core, the print system, the window, the registration) in lib/<arch>/cvpreview,
# its manual page, its bash completion, its desktop entry and AppStream
# metadata, its icons in the hicolor theme, and the manual in
# share/cvpreview/docs, where the program finds it from bin.
include(GNUInstallDirs)

set(CVP_APP_ID com.corvane.cvpreview)

install(TARGETS cvpreview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS cvp_cli_module cvp_cups_module LIBRARY DESTINATION ${CVP_MODULE_DIR})

# Manual pages are kept compressed, without a name or time stamp in the
# gzip header, so that the package is the same from one build to the next.
set(cvp_man_page ${PROJECT_BINARY_DIR}/man/cvpreview.1)
add_custom_command(
  OUTPUT ${cvp_man_page}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/cvpreview.1 ${cvp_man_page}
  COMMAND gzip -9nf ${cvp_man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/man/cvpreview.1
  VERBATIM)
add_custom_target(cvpreview_man ALL DEPENDS ${cvp_man_page}.gz)
install(FILES ${cvp_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Where bash-completion's pkg-config file puts completions for this prefix.
install(FILES ${PROJECT_SOURCE_DIR}/resources/bash-completion/cvpreview
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package's copyright and changelog, in the forms Debian asks for.
set(cvp_changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_command(
  OUTPUT ${cvp_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${cvp_changelog}
  COMMAND gzip -9nf ${cvp_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(cvpreview_changelog ALL DEPENDS ${cvp_changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${cvp_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cvpreview)

if(CVP_BUILD_GUI)
  install(TARGETS cvp_window_module cvp_desktop_module
          LIBRARY DESTINATION ${CVP_MODULE_DIR})
  # Named by the application's id, which the metadata's launchable names.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${CVP_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${CVP_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/cvpreview-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME cvpreview.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/cvpreview.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/cvpreview/docs)
endif()
