# The demo update key with addresses off loopback stops the configure; every
# other combination passes. Each case runs the check in a cmake of its own,
# since a FATAL_ERROR ends the script that raises it.
#   cmake -P updatekey_test.cmake
set(own_key "Zm9yZWlnbi1rZXktbm90LXRoZS1kZW1vLW9uZS0xMjM0NTY=")
set(local "http://127.0.0.1:47800")
set(login_path "/ostrels/qnbx/loginexe.php")

# name | login address | update address | key | allow | expected: ok or the option named
set(cases
    "remote_login_and_update|https://play.example.com${login_path}|https://update.example.com|DEMO|OFF|LAUNCHER_LOGIN_URL=https://play.example.com"
    "remote_update_only|${local}${login_path}|https://update.example.com|DEMO|OFF|LAUNCHER_UPDATE_BASE_URL=https://update.example.com"
    "remote_login_only|http://10.0.0.5${login_path}|${local}|DEMO|OFF|LAUNCHER_LOGIN_URL=http://10.0.0.5"
    "loopback_in_user_info|http://127.0.0.1@evil.example.com${login_path}|${local}|DEMO|OFF|LAUNCHER_LOGIN_URL"
    "loopback_as_subdomain|http://127.0.0.1.evil.example.com${login_path}|${local}|DEMO|OFF|LAUNCHER_LOGIN_URL"
    "localhost_as_subdomain|http://localhost.evil.example.com${login_path}|${local}|DEMO|OFF|LAUNCHER_LOGIN_URL"
    "octet_out_of_range|http://127.0.0.256${login_path}|${local}|DEMO|OFF|LAUNCHER_LOGIN_URL"
    "address_without_scheme|127.0.0.1${login_path}|${local}|DEMO|OFF|LAUNCHER_LOGIN_URL"
    "loopback_and_demo|${local}${login_path}|${local}|DEMO|OFF|ok"
    "other_loopback_names|http://LOCALHOST:8080${login_path}|http://[::1]:47800|DEMO|OFF|ok"
    "whole_loopback_net|http://127.1.2.3${login_path}|http://user@127.0.0.2|DEMO|OFF|ok"
    "remote_with_own_key|https://play.example.com${login_path}|https://update.example.com|${own_key}|OFF|ok"
    "remote_demo_allowed|https://play.example.com${login_path}|https://update.example.com|DEMO|ON|ok"
)

set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 login)
    list(GET fields 2 update)
    list(GET fields 3 key)
    list(GET fields 4 allow)
    list(GET fields 5 expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DLOGIN_URL=${login} -DUPDATE_URL=${update} -DKEY=${key}
                -DALLOW=${allow} -P ${CMAKE_CURRENT_LIST_DIR}/checkupdatekey.cmake
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(output "${out}${err}")
    # The message is wrapped by cmake; compare without line breaks.
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    if(expected STREQUAL "ok")
        if(NOT code EQUAL 0 OR NOT flat MATCHES "update key accepted")
            message(SEND_ERROR "${name}: expected to pass, got exit ${code}:\n${output}")
            math(EXPR failures "${failures} + 1")
        endif()
    elseif(code EQUAL 0 OR NOT flat MATCHES "DEMO key" OR NOT flat MATCHES "LAUNCHER_ALLOW_DEMO_UPDATE_KEY=ON"
           OR NOT flat MATCHES "${expected}" OR flat MATCHES "update key accepted")
        message(SEND_ERROR "${name}: expected to stop naming ${expected}, got exit ${code}:\n${output}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} case(s) failed")
endif()
list(LENGTH cases count)
message(STATUS "${count} cases passed")
