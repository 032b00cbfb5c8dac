# What "cmake --install" puts under the prefix, where the freedesktop
# specifications look for it: the program in bin, the modules it loads (the
# window, the registration) in lib/cvpreview, its desktop entry in
# share/applications, its icons in the hicolor theme, and the manual in
# share/cvpreview/docs, where the program finds it from bin.
include(GNUInstallDirs)

install(TARGETS cvpreview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(CVP_BUILD_GUI)
  install(TARGETS cvp_window_module cvp_desktop_module
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/cvpreview)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/cvpreview.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
