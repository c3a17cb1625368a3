# Installing and packaging: `cmake --install` lays the game out as a desktop
# program expects it, and CPack turns that layout into a Debian package.
#   <prefix>/bin/upsling               (/usr/games/upsling in the Debian package)
#   <prefix>/lib/upsling/upsling-video.so   the window layer, opened for a window only
#   <prefix>/lib/upsling/upsling-http.so    the HTTP client, opened on the first request
#   <prefix>/share/upsling/            the game data (assets/), with fonts/ (the display face)
#   <prefix>/share/applications/com.upsling.game.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/upsling.png
#   <prefix>/share/metainfo/com.upsling.game.metainfo.xml
#   <prefix>/share/man/man6/upsling.6.gz    made from the --help text
#   <prefix>/share/doc/upsling/copyright, changelog.gz
# The executable finds its data relative to itself (bin/../share/upsling, and
# so games/../share/upsling), so a prefix can be moved after installing.

include(GNUInstallDirs)

install(TARGETS upsling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A module, not a library to link against: readable, not executable.
install(TARGETS upsling_video_module upsling_http_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/upsling
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The READMEs are for designers working in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/upsling
        PATTERN "*.md" EXCLUDE)
# The display face goes with the data (fonts/), where the installed game looks for it.
if(UPSLING_DISPLAY_FACE)
  install(FILES ${UPSLING_DISPLAY_FACE} DESTINATION ${CMAKE_INSTALL_DATADIR}/upsling/fonts)
endif()
# Desktop entry and metadata carry the application's reverse-domain id.
install(FILES ${PROJECT_SOURCE_DIR}/app/linux/com.upsling.game.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The manual page, made from the help text of the game just built.
set(UPSLING_MANPAGE ${PROJECT_BINARY_DIR}/upsling.6.gz)
add_custom_command(
  OUTPUT ${UPSLING_MANPAGE}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-manpage $<TARGET_FILE:upsling> ${UPSLING_MANPAGE}
          ${UPSLING_RELEASE_DATE}
  DEPENDS upsling ${PROJECT_SOURCE_DIR}/scripts/make-manpage
  COMMENT "Writing the manual page from the help text"
  VERBATIM)
add_custom_target(upsling_manpage ALL DEPENDS ${UPSLING_MANPAGE})
install(FILES ${UPSLING_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Copyright and changelog, where a Debian system keeps a package's documents.
execute_process(COMMAND date -u -R -d "${UPSLING_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE UPSLING_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/app/linux/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${Python3_EXECUTABLE} -c
          "import gzip,sys; d=open(sys.argv[1],'rb').read(); open(sys.argv[2],'wb').write(gzip.compress(d,9,mtime=0))"
          ${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(upsling_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/app/linux/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon is drawn from the first theme's colours by scripts/make-icon.
option(UPSLING_ICONS "Draw the desktop icons (needs python3)" ON)
if(UPSLING_ICONS)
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
configure_file(${PROJECT_SOURCE_DIR}/app/linux/com.upsling.game.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/com.upsling.game.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/com.upsling.game.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
# As Debian ships games: the program in /usr/games, stripped (the symbols are
# for the build tree, not for players).
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageGamesDir.cmake)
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
