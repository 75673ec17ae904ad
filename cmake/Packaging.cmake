# Installation into the usual places and a Debian package:
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)
include(GNUInstallDirs)

install(TARGETS routestake-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET routestake)
  install(TARGETS routestake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/routestake.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/routestake.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/routestake)

set(CPACK_PACKAGE_NAME "routestake")
set(CPACK_PACKAGE_VENDOR "RouteStake developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Road alignment stake-out calculator (线路放样)")
set(CPACK_PACKAGE_CONTACT "RouteStake developers <routestake@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "routestake")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Stake-out coordinates, design elevations, inverse stations, structure and\nbridge points, CSV tables, workbooks and DXF drawings of a road alignment.\nContains the desktop program routestake and the command-line tool\nroutestake-cli.")
# The runtime libraries are found from the executables themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese font and dialog translations the desktop program shows; the
# desktop opener for folders, workbooks and drawings.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
include(CPack)
