# The demo update key's private half is in the repository: anyone can sign
# an update it accepts. A build that talks to a real server must not carry it.

# Sets <out> to TRUE when <url>'s host is on loopback: localhost, 127.0.0.0/8
# or ::1. An address without a scheme and host is not.
function(launcher_url_is_loopback url out)
    set(${out} FALSE PARENT_SCOPE)
    if(NOT url MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://([^/?#]*)")
        return()
    endif()
    # After the last "@" of the authority, in case user information precedes it.
    string(REGEX REPLACE "^.*@" "" authority "${CMAKE_MATCH_1}")
    string(TOLOWER "${authority}" authority)
    if(authority MATCHES "^\\[([^]]*)\\](:[0-9]*)?$")
        set(host "${CMAKE_MATCH_1}")
    else()
        string(REGEX REPLACE ":[0-9]*$" "" host "${authority}")
    endif()
    if(host STREQUAL "localhost" OR host STREQUAL "::1" OR host STREQUAL "0:0:0:0:0:0:0:1")
        set(${out} TRUE PARENT_SCOPE)
    elseif(host MATCHES "^127\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
        if(CMAKE_MATCH_1 LESS 256 AND CMAKE_MATCH_2 LESS 256 AND CMAKE_MATCH_3 LESS 256)
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Stops with FATAL_ERROR when the login or update address leaves loopback
# while <key> is <demo_key>, unless <allow> is true.
function(launcher_check_update_key login_url update_url key demo_key allow)
    string(STRIP "${key}" key)
    string(STRIP "${demo_key}" demo_key)
    if(NOT key STREQUAL demo_key OR allow)
        return()
    endif()
    set(remote "")
    launcher_url_is_loopback("${login_url}" login_loopback)
    if(NOT login_loopback)
        string(APPEND remote " LAUNCHER_LOGIN_URL=${login_url}")
    endif()
    launcher_url_is_loopback("${update_url}" update_loopback)
    if(NOT update_loopback)
        string(APPEND remote " LAUNCHER_UPDATE_BASE_URL=${update_url}")
    endif()
    if(remote)
        string(STRIP "${remote}" remote)
        message(FATAL_ERROR
            "The update key is the DEMO key, whose private half is public, but the build "
            "talks to a server off this machine (${remote}): anyone could sign an update it "
            "installs. Generate a key pair with make-update-keys (tools/updatekeys) and pass "
            "-DLAUNCHER_UPDATE_PUBLIC_KEY=<public key>, or, for a test build only, "
            "-DLAUNCHER_ALLOW_DEMO_UPDATE_KEY=ON.")
    endif()
endfunction()
