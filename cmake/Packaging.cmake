# The Debian package for players: `cpack -G DEB` in the build folder.
#
# The launcher is one self-contained executable (its pictures, strings and
# default files are compiled in), so the package holds it in /usr/games (a
# game's programs go there on Debian), a menu entry, the product icon,
# AppStream metadata for software centres, a manual page and Debian's
# copyright and changelog files. Its first start installs it per user as
# always: a copy under the XDG data folder, the user's own menu and desktop
# entries, which self-update from then on.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Metainfo.cmake)

# Product strings the entry needs, read from the table the executable carries.
function(launcher_product_string id out)
    file(STRINGS ${PROJECT_SOURCE_DIR}/res/strings/productstrings.tsv.in lines
         REGEX "^${id}\t" ENCODING UTF-8)
    string(REGEX REPLACE "^${id}\t" "" text "${lines}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

launcher_product_string(102 LAUNCHER_GAME_NAME)
launcher_product_string(105 LAUNCHER_PLATFORM_NAME)
launcher_product_string(117 _game_code)
launcher_product_string(124 _platform_code)
# The names the first start gives the user's copies: the icon theme name and
# the menu entry's desktop-file ID (<platform>/<game>/<game>.desktop under the
# user's applications folder). The packaged entry carries the same ID, so
# once the user's own entry exists it takes the packaged one's place in the
# menu instead of showing beside it.
set(LAUNCHER_ICON_NAME "${_platform_code}-${_game_code}")
set(LAUNCHER_DESKTOP_ID "${LAUNCHER_PLATFORM_NAME}-${LAUNCHER_GAME_NAME}-${LAUNCHER_GAME_NAME}.desktop")
set(CPACK_PACKAGE_NAME ${LAUNCHER_EXECUTABLE_NAME})
set(CPACK_PACKAGE_VERSION ${LAUNCHER_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(LAUNCHER_PACKAGE_EXEC ${CPACK_PACKAGING_INSTALL_PREFIX}/games/${LAUNCHER_EXECUTABLE_NAME})
configure_file(${PROJECT_SOURCE_DIR}/res/package/launcher.desktop.in
               ${CMAKE_BINARY_DIR}/package/${LAUNCHER_DESKTOP_ID} @ONLY)
set(CPACK_PACKAGE_CONTACT "${LAUNCHER_PLATFORM_NAME} launcher team <launcher@example.com>"
    CACHE STRING "Maintainer field of the Debian package")
string(TIMESTAMP _year "%Y" UTC)
set(LAUNCHER_PACKAGE_COPYRIGHT "${_year} the ${LAUNCHER_GAME_NAME} launcher's authors"
    CACHE STRING "Copyright holders named in the Debian package")
set(LAUNCHER_PACKAGE_LICENSE "All rights reserved; no licence has been granted yet."
    CACHE STRING "Licence terms named in the Debian package")
# Software centres want a reverse-DNS ID; the desktop-file ID above is kept
# for the menu, where the user's own entry must replace the packaged one.
set(LAUNCHER_APPSTREAM_ID "com.example.${_platform_code}.${_game_code}"
    CACHE STRING "AppStream component ID: reverse DNS of a domain the platform owns")
set(LAUNCHER_HOMEPAGE_URL "" CACHE STRING "The game's homepage; empty: none named")
set(LAUNCHER_SCREENSHOTS_URL "" CACHE STRING
    "Address under which docs/images is published; empty: no screenshots in the metadata")
set(LAUNCHER_CONTENT_RATING "" CACHE STRING
    "The game's OARS 1.1 content rating as a list of id=value; empty: nothing to rate")

# Debian's documentation files (copyright, changelog) and the manual page,
# the last two compressed the way Debian's tools expect them.
set(_doc ${CMAKE_BINARY_DIR}/package/doc)
string(TIMESTAMP LAUNCHER_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP LAUNCHER_PACKAGE_DAY "%Y-%m-%d" UTC)
string(TOUPPER ${CPACK_PACKAGE_NAME} MAN_NAME)
set(PLATFORM_CODE ${_platform_code})
set(GAME_CODE ${_game_code})
set(LAUNCHER_RELEASE_NOTE "Built from the launcher's own build, version ${CPACK_PACKAGE_VERSION}.")
set(LAUNCHER_METAINFO_FILE ${LAUNCHER_APPSTREAM_ID}.metainfo.xml)
launcher_write_metainfo(${CMAKE_BINARY_DIR}/package/${LAUNCHER_METAINFO_FILE})
configure_file(${PROJECT_SOURCE_DIR}/res/package/copyright.in ${_doc}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/res/package/changelog.in ${_doc}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/res/package/launcher.6.in
               ${_doc}/${CPACK_PACKAGE_NAME}.6 @ONLY)
foreach(_file changelog ${CPACK_PACKAGE_NAME}.6)
    execute_process(COMMAND gzip -9nf ${_doc}/${_file} RESULT_VARIABLE _gzipped)
    if(NOT _gzipped EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${_doc}/${_file}")
    endif()
endforeach()

install(TARGETS launcher RUNTIME DESTINATION games)
install(FILES ${_doc}/copyright ${_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${_doc}/${CPACK_PACKAGE_NAME}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/package/${LAUNCHER_DESKTOP_ID}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/package/${LAUNCHER_METAINFO_FILE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/res/images/icon/273.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${LAUNCHER_ICON_NAME}.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_PLATFORM_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for the browser game ${LAUNCHER_GAME_NAME}")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the ${LAUNCHER_PLATFORM_NAME} login page, then the game ${LAUNCHER_GAME_NAME} in a
window of its own with a tray icon, a boss key, full screen and cache
cleaning. It installs itself per user at its first start and keeps itself
up to date.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' Chinese texts are drawn at run time and need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
