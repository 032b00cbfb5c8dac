# What "cmake --install" puts under the prefix, where the freedesktop
# specifications look for it: the program in bin, its desktop entry in
# share/applications, its icons in the hicolor theme, and the manual in
# share/cvpreview/docs, where the program finds it from bin.
include(GNUInstallDirs)

install(TARGETS cvpreview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(CVP_BUILD_GUI)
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
