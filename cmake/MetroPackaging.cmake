# Installing the desktop game and packaging it as a .deb.
#   cmake --install <build> --prefix <dir>   puts the three executables in <dir>/bin, the data
#   in <dir>/share/metrocab, the desktop entry, the icons and the AppStream metainfo where
#   desktops look for them. The installed game finds its data beside itself (../share).
#   cpack -G DEB (in the build folder) makes the package.
include(GNUInstallDirs)

set(METRO_APP_ID com.studio.metrocab)
set(METRO_ICON_SIZES 16 24 32 48 64 128 192 256 512)

# The icons, painted at build time at every size a desktop (or the web page) asks for.
add_executable(metrocab-icons ${PROJECT_SOURCE_DIR}/tools/metrocab_icons.cpp)
target_link_libraries(metrocab-icons PRIVATE metro_content engine_gl)
metro_warnings(metrocab-icons)
set(METRO_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${METRO_ICON_SIZES})
  list(APPEND icon_files ${METRO_ICON_DIR}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${METRO_ICON_DIR}
                   COMMAND metrocab-icons ${METRO_ICON_DIR} ${METRO_ICON_SIZES}
                   DEPENDS metrocab-icons
                   COMMENT "Painting the game's icons")
add_custom_target(metrocab_icons ALL DEPENDS ${icon_files})

configure_file(${PROJECT_SOURCE_DIR}/packaging/${METRO_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${METRO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS metrocab metrocab-sim metrocab-author RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/metrocab)
# The station announcements the build spoke (tools/CMakeLists.txt), beside the data where
# the game looks for them first; a build without espeak-ng has none and installs none.
install(DIRECTORY ${PROJECT_BINARY_DIR}/announcements/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metrocab/announcements OPTIONAL
        FILES_MATCHING PATTERN "*.ogg")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${METRO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${METRO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${METRO_ICON_SIZES})
  install(FILES ${METRO_ICON_DIR}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${METRO_APP_ID}.png)
endforeach()

# The Debian package: its dependencies are the runtime libraries the executables link
# (found by dpkg-shlibdeps), the fonts the interface draws with, and the opener of links.
set(CPACK_PACKAGE_NAME metrocab)
set(CPACK_PACKAGE_VENDOR "The Metro Cab studio")
set(CPACK_PACKAGE_CONTACT "Metro Cab maintainers <maintainers@metrocab.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drive an underground metro train from the cab: levers, doors, gauges and a strip map.\n"
    "Stop at each sign, let the passengers board and earn coins in ten missions and an\n"
    "endless free ride with signals, speed limits, upgrades and achievements.")
set(CPACK_GENERATOR DEB)
include(CPack)
