# Installing and packaging: `cmake --install` lays the game out as a desktop
# program expects it, and CPack turns that layout into a Debian package.
#   <prefix>/bin/upsling
#   <prefix>/lib/upsling/upsling-video.so   the window layer, loaded for a window only
#   <prefix>/share/upsling/            the game data (assets/)
#   <prefix>/share/applications/upsling.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/upsling.png
#   <prefix>/share/metainfo/upsling.metainfo.xml
# The executable finds its data relative to itself (bin/../share/upsling), so
# a prefix can be moved after installing.

include(GNUInstallDirs)

install(TARGETS upsling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS upsling_video_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/upsling)
# The READMEs are for designers working in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/upsling
        PATTERN "*.md" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/app/linux/upsling.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is drawn from the first theme's colours by scripts/make-icon.
option(UPSLING_ICONS "Draw the desktop icons (needs python3)" ON)
if(UPSLING_ICONS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(UPSLING_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
  set(UPSLING_ICON_SIZES 16 24 32 48 64 128 256 512)
  set(icon_outputs "")
  foreach(size IN LISTS UPSLING_ICON_SIZES)
    list(APPEND icon_outputs ${UPSLING_ICON_DIR}/${size}x${size}/apps/upsling.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_outputs}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-icon ${UPSLING_ICON_DIR} ${UPSLING_ICON_SIZES}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-icon ${PROJECT_SOURCE_DIR}/assets/scene/themes.json
    COMMENT "Drawing the desktop icons"
    VERBATIM)
  add_custom_target(upsling_icons ALL DEPENDS ${icon_outputs})
  install(DIRECTORY ${UPSLING_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

# The windowed smoke test (tests/app) leaves its picture at
# <build>/smoke.png; it is installed with the data. AppStream wants
# screenshots as web addresses: once the picture is published, give that
# folder here and the metadata lists it.
set(UPSLING_SCREENSHOT_BASE_URL "" CACHE STRING "Web folder where screenshots/upsling.png is published (AppStream)")
set(UPSLING_SCREENSHOTS_XML "")
if(UPSLING_SCREENSHOT_BASE_URL)
  set(UPSLING_SCREENSHOTS_XML "  <screenshots>
    <screenshot type=\"default\">
      <caption>The ball in its sling, below the next floor</caption>
      <image type=\"source\">${UPSLING_SCREENSHOT_BASE_URL}/screenshots/upsling.png</image>
    </screenshot>
  </screenshots>
")
endif()
configure_file(${PROJECT_SOURCE_DIR}/app/linux/upsling.metainfo.xml.in ${PROJECT_BINARY_DIR}/upsling.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/upsling.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_BINARY_DIR}/smoke.png DESTINATION ${CMAKE_INSTALL_DATADIR}/upsling/screenshots
        RENAME upsling.png OPTIONAL)

# The Debian package: build/package/upsling_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME upsling)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger arcade game: pull the sling, climb the tower")
set(CPACK_PACKAGE_DESCRIPTION "Pull the elastic sling, let go, and send the ball up through moving
spheres and cubes into the sling of the next floor of an endless tower.
Played with the mouse or a touch screen, in a window or fullscreen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Upsling team <team@upsling.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable and its window module link (objdump -p:
# NEEDED), plus what they load at run time: the GL library through libepoxy,
# fontconfig when the font is not at the package's place, and the font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libepoxy0, libgl1, libegl1, \
libbullet3.24, libsqlite3-0, libspdlog1.10, libfmt9, libfontconfig1, libstb0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
