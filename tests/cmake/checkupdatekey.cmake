# Runs the configure check on its own:
#   cmake -DLOGIN_URL=.. -DUPDATE_URL=.. -DKEY=.. -DALLOW=ON|OFF -P checkupdatekey.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/DemoUpdateKey.cmake)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../tools/demo-keys/demo-update-public.b64 demo_key)
if(KEY STREQUAL "DEMO")
    set(KEY "${demo_key}")
endif()
launcher_check_update_key("${LOGIN_URL}" "${UPDATE_URL}" "${KEY}" "${demo_key}" "${ALLOW}")
message(STATUS "update key accepted")
