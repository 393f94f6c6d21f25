# Deployment values. A build for a real platform passes its own with -D.
set(LAUNCHER_EXECUTABLE_NAME "quorvel-launcher" CACHE STRING "File name of the launcher executable")
set(LAUNCHER_VERSION "1.0.0.0" CACHE STRING "File version written into the executable's version note")
set(LAUNCHER_DEMO_PORT "47800" CACHE STRING "Loopback port of the demo platform")
set(LAUNCHER_LOGIN_URL "http://127.0.0.1:${LAUNCHER_DEMO_PORT}/ostrels/qnbx/loginexe.php"
    CACHE STRING "Login page address (product string 114)")
set(LAUNCHER_UPDATE_BASE_URL "http://127.0.0.1:${LAUNCHER_DEMO_PORT}"
    CACHE STRING "Update server scheme and host, no trailing slash (product string 191)")
file(READ "${CMAKE_CURRENT_LIST_DIR}/../tools/demo-keys/demo-update-public.b64" _demo_public_key)
string(STRIP "${_demo_public_key}" _demo_public_key)
set(LAUNCHER_UPDATE_PUBLIC_KEY "${_demo_public_key}"
    CACHE STRING "Base64 of the raw Ed25519 public key that signs updates (DEMO key by default)")
option(LAUNCHER_ALLOW_DEMO_UPDATE_KEY
       "Allow the DEMO update key with login or update addresses off loopback (test builds only)" OFF)
set(LAUNCHER_UPDATE_SIZE_CAP "268435456"
    CACHE STRING "Largest update download accepted, in bytes (product string 201)")
set(LAUNCHER_PLATFORM_HOSTS ""
    CACHE STRING "Comma-separated host names whose pages open in launcher pop-ups besides the login page's host (product string 203)")
# WebGL costs 2D engines frames on a software OpenGL driver (they pick it when
# it exists); a platform whose game is 2D may switch it off.
option(LAUNCHER_WEBGL_ON_SOFTWARE_GL
       "Let web pages use a software OpenGL driver for WebGL (product string 204)" ON)
if(LAUNCHER_WEBGL_ON_SOFTWARE_GL)
    set(LAUNCHER_WEBGL_ON_SOFTWARE_GL_FLAG 1)
else()
    set(LAUNCHER_WEBGL_ON_SOFTWARE_GL_FLAG 0)
endif()

if(NOT LAUNCHER_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "LAUNCHER_VERSION must look like 1.2.3.4, got '${LAUNCHER_VERSION}'")
endif()
if(NOT LAUNCHER_UPDATE_SIZE_CAP MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "LAUNCHER_UPDATE_SIZE_CAP must be a positive number of bytes, got '${LAUNCHER_UPDATE_SIZE_CAP}'")
endif()
# The name goes into a file name, a desktop entry and the version note's JSON.
if(NOT LAUNCHER_EXECUTABLE_NAME MATCHES "^[A-Za-z0-9][A-Za-z0-9._+-]*$")
    message(FATAL_ERROR "LAUNCHER_EXECUTABLE_NAME may hold letters, digits and ._+- only, got '${LAUNCHER_EXECUTABLE_NAME}'")
endif()
# Host names only: no scheme, port, path, blanks or empty entries.
if(NOT LAUNCHER_PLATFORM_HOSTS STREQUAL "" AND
   NOT LAUNCHER_PLATFORM_HOSTS MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(,[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)*$")
    message(FATAL_ERROR "LAUNCHER_PLATFORM_HOSTS must be host names separated by commas (example.com,pay.example.com), got '${LAUNCHER_PLATFORM_HOSTS}'")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/DemoUpdateKey.cmake)
launcher_check_update_key("${LAUNCHER_LOGIN_URL}" "${LAUNCHER_UPDATE_BASE_URL}"
    "${LAUNCHER_UPDATE_PUBLIC_KEY}" "${_demo_public_key}" "${LAUNCHER_ALLOW_DEMO_UPDATE_KEY}")
