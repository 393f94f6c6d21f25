# Precompiled headers for every target of ours, without touching each
# folder's CMakeLists.txt: after all folders are added, each C++ target that
# links Qt reuses one of three shared headers (Qt Core; Qt GUI and widgets;
# the tests' GoogleTest on top). Parsing Qt's and GoogleTest's headers was
# most of a fresh build's time, once per source file.
#
# One shared header per kind keeps the number of precompiled files small; a
# target may see declarations of a Qt module it does not link, but an include
# of ours against the layering still fails (headers of ours are never in
# these lists).
option(LAUNCHER_PCH "Build with precompiled headers" ON)
add_feature_info(PrecompiledHeaders LAUNCHER_PCH "shared precompiled Qt and GoogleTest headers")

set(_launcher_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)

# launcher_linked_packages(<target> <out>): the Qt modules and GoogleTest
# whose compile settings <target> gets, directly or through our own targets'
# public links, as a sorted list.
function(launcher_linked_packages target out)
    get_target_property(libs ${target} LINK_LIBRARIES)
    _launcher_packages_of("${libs}" found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(_launcher_packages_of libs out)
    set(found "")
    foreach(lib IN LISTS libs)
        if(lib MATCHES "^(Qt6::[A-Za-z]+|GTest::gtest)$")
            list(APPEND found ${lib})
        elseif(TARGET ${lib})
            get_target_property(imported ${lib} IMPORTED)
            if(NOT imported)
                # A private link ($<LINK_ONLY:...>) passes no compile settings.
                get_target_property(public ${lib} INTERFACE_LINK_LIBRARIES)
                if(public)
                    _launcher_packages_of("${public}" more)
                    list(APPEND found ${more})
                endif()
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES found)
    list(SORT found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(_launcher_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _launcher_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The header a target reuses must have been compiled with the same Qt module
# macros (QT_NETWORK_LIB, ...), so there is one host per set of packages.
function(_launcher_pch_host packages out)
    string(MD5 key "${packages}")
    string(SUBSTRING ${key} 0 8 key)
    set(host launcher_pch_${key})
    if(NOT TARGET ${host})
        set(headers ${_launcher_pch_dir}/core.h)
        foreach(part IN ITEMS Gui Widgets Network)
            if("Qt6::${part}" IN_LIST packages OR (part STREQUAL "Gui" AND "Qt6::Widgets" IN_LIST packages))
                string(TOLOWER ${part} file)
                list(APPEND headers ${_launcher_pch_dir}/${file}.h)
            endif()
        endforeach()
        if("GTest::gtest" IN_LIST packages)
            list(APPEND headers ${_launcher_pch_dir}/test.h)
        endif()
        # A Qt module found only in a subfolder (the demo platform's HTTP
        # server) is not visible here yet.
        foreach(package IN LISTS packages)
            if(NOT TARGET ${package} AND package MATCHES "^Qt6::(.+)$")
                find_package(Qt6 REQUIRED COMPONENTS ${CMAKE_MATCH_1})
            endif()
        endforeach()
        add_library(${host} STATIC ${_launcher_pch_dir}/pchhost.cpp)
        target_link_libraries(${host} PRIVATE launcher_build_settings ${packages})
        target_precompile_headers(${host} PRIVATE ${headers})
        set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    endif()
    set(${out} ${host} PARENT_SCOPE)
endfunction()

# Call once, at the end of the top-level CMakeLists.txt.
function(launcher_precompile_all_targets)
    if(NOT LAUNCHER_PCH)
        return()
    endif()
    _launcher_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        launcher_linked_packages(${target} packages)
        # Without Qt a target builds without -fPIC, and a header
        # precompiled with it would not be used.
        if(NOT "Qt6::Core" IN_LIST packages)
            continue()
        endif()
        _launcher_pch_host("${packages}" host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    endforeach()
endfunction()
