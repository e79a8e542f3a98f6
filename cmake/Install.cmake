# "cmake --install" lays the game out as bin/cragline and share/cragline/ (the data the game
# finds from its executable), with a desktop entry and icons; "cpack -G DEB" packages the same.
include(GNUInstallDirs)
set(CRAGLINE_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/cragline.svg)
set(CRAGLINE_ICON_SIZES 48 64 128 256)
set(CRAGLINE_ICON_PNGS)
foreach(size ${CRAGLINE_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}/cragline.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CRAGLINE_ICON_SVG}
    DEPENDS ${CRAGLINE_ICON_SVG} VERBATIM)
  list(APPEND CRAGLINE_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(cragline_icons ALL DEPENDS ${CRAGLINE_ICON_PNGS})

install(TARGETS cragline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(CRAGLINE_SHARE ${CMAKE_INSTALL_DATADIR}/cragline)
# Sources without the SVG art (it is installed rasterised), then the generated files.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CRAGLINE_SHARE}
  PATTERN art EXCLUDE)
install(DIRECTORY ${CRAGLINE_GEN_DATA_DIR}/art ${CRAGLINE_GEN_DATA_DIR}/audio ${CRAGLINE_GEN_DATA_DIR}/video
  DESTINATION ${CRAGLINE_SHARE})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cragline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CRAGLINE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME cragline)
set(CPACK_PACKAGE_VENDOR "Cragline")
set(CPACK_PACKAGE_CONTACT "Cragline developers <dev@cragline.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D physics climbing game")
set(CPACK_PACKAGE_DESCRIPTION "A ragdoll climber hangs from a hold by one hand; swing the free arm\n and let go to grab the next hold. With a badminton match against the computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Libraries come from dpkg-shlibdeps; the fonts are opened from the system's DejaVu folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
