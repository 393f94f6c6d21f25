# launcher_add_module(<name> SOURCES ... [PUBLIC <targets>...] [PRIVATE <targets>...])
#
# One static library per folder of src/, named launcher_<name>. Its headers
# are reachable as "<name>/header.h" only from the module itself and from
# targets that link it: each module gets an include root of its own in the
# build tree that holds nothing but a link to its folder. An include against
# the layering (platform including update, say) therefore fails to compile.
function(launcher_add_module name)
    cmake_parse_arguments(M "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
    add_library(launcher_${name} STATIC ${M_SOURCES})
    target_include_directories(launcher_${name} PUBLIC ${root})
    target_link_libraries(launcher_${name}
        PUBLIC launcher_build_settings ${M_PUBLIC}
        PRIVATE ${M_PRIVATE})
endfunction()
