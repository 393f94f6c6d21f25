# The AppStream metainfo file through which software centres list the game:
#   launcher_write_metainfo(<file>)
# reads these variables:
#   LAUNCHER_APPSTREAM_ID      the component's reverse-DNS ID
#   LAUNCHER_DESKTOP_ID        the menu entry it launches
#   LAUNCHER_GAME_NAME, LAUNCHER_PLATFORM_NAME, LAUNCHER_EXECUTABLE_NAME
#   LAUNCHER_VERSION, LAUNCHER_PACKAGE_DAY (YYYY-MM-DD), LAUNCHER_RELEASE_NOTE
#   LAUNCHER_HOMEPAGE_URL      empty: no homepage link
#   LAUNCHER_SCREENSHOTS_URL   where docs/images is published; empty: no screenshots
#   LAUNCHER_CONTENT_RATING    OARS 1.1 "id=value" list; empty: nothing to rate
# Kept apart from Packaging.cmake so that a test can write one with other values.
set(_metainfo_source_dir ${CMAKE_CURRENT_LIST_DIR}/..)

# The screenshots in the order centres show them, with their captions.
set(_metainfo_screenshots
    "game-window.png|The game in its own window, with the band of buttons and the tray icon"
    "login-page.png|The platform's login page in the launcher's window"
    "server-list.png|The server list after logging in")

function(_metainfo_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_metainfo_screenshots out)
    set(xml "")
    if(NOT "${LAUNCHER_SCREENSHOTS_URL}" STREQUAL "")
        set(type " type=\"default\"")
        foreach(entry IN LISTS _metainfo_screenshots)
            string(REPLACE "|" ";" parts "${entry}")
            list(GET parts 0 file)
            list(GET parts 1 caption)
            if(NOT EXISTS ${_metainfo_source_dir}/docs/images/${file})
                message(FATAL_ERROR "screenshot docs/images/${file} is missing")
            endif()
            _metainfo_escape("${LAUNCHER_SCREENSHOTS_URL}/${file}" image)
            string(APPEND xml "\n    <screenshot${type}>\n      <caption>${caption}</caption>"
                   "\n      <image>${image}</image>\n    </screenshot>")
            set(type "")
        endforeach()
        set(xml "\n  <screenshots>${xml}\n  </screenshots>")
    endif()
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

function(_metainfo_rating out)
    set(xml "")
    foreach(pair IN LISTS LAUNCHER_CONTENT_RATING)
        if(NOT "${pair}" MATCHES "^([a-z]+(-[a-z]+)+)=(none|mild|moderate|intense)$")
            message(FATAL_ERROR "LAUNCHER_CONTENT_RATING: '${pair}' is no OARS id=none|mild|moderate|intense")
        endif()
        string(APPEND xml "\n    <content_attribute id=\"${CMAKE_MATCH_1}\">${CMAKE_MATCH_3}</content_attribute>")
    endforeach()
    if(NOT "${xml}" STREQUAL "")
        string(APPEND xml "\n  ")
    endif()
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

function(launcher_write_metainfo file)
    if(NOT "${LAUNCHER_APPSTREAM_ID}" MATCHES "^[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$")
        message(FATAL_ERROR "LAUNCHER_APPSTREAM_ID must be a reverse-DNS name such as com.example.game, got '${LAUNCHER_APPSTREAM_ID}'")
    endif()
    foreach(url LAUNCHER_HOMEPAGE_URL LAUNCHER_SCREENSHOTS_URL)
        if(NOT "${${url}}" STREQUAL "" AND NOT "${${url}}" MATCHES "^https?://[^ ]+[^/ ]$")
            message(FATAL_ERROR "${url} must be an http(s) address without a trailing slash, got '${${url}}'")
        endif()
    endforeach()
    _metainfo_escape("${LAUNCHER_APPSTREAM_ID}" _id)
    _metainfo_escape("${LAUNCHER_DESKTOP_ID}" _desktop_id)
    _metainfo_escape("${LAUNCHER_GAME_NAME}" _game)
    _metainfo_escape("${LAUNCHER_PLATFORM_NAME}" _platform)
    _metainfo_escape("${LAUNCHER_EXECUTABLE_NAME}" _binary)
    _metainfo_escape("${LAUNCHER_VERSION}" _version)
    _metainfo_escape("${LAUNCHER_PACKAGE_DAY}" _date)
    _metainfo_escape("${LAUNCHER_RELEASE_NOTE}" _note)
    set(_urls "")
    if(NOT "${LAUNCHER_HOMEPAGE_URL}" STREQUAL "")
        _metainfo_escape("${LAUNCHER_HOMEPAGE_URL}" _homepage)
        set(_urls "\n  <url type=\"homepage\">${_homepage}</url>")
    endif()
    _metainfo_screenshots(_screenshots)
    _metainfo_rating(_rating)
    configure_file(${_metainfo_source_dir}/res/package/metainfo.xml.in ${file} @ONLY)
endfunction()
