# ccache, when installed and not chosen otherwise: a second build of the same
# sources (another clone, a clean build folder) then takes seconds.
# Precompiled headers need the two sloppiness settings, or ccache would
# compile everything that includes them itself.
option(LAUNCHER_CCACHE "Compile through ccache when it is installed" ON)
find_program(LAUNCHER_CCACHE_PROGRAM ccache)
set(LAUNCHER_USES_CCACHE OFF)
if(LAUNCHER_CCACHE AND LAUNCHER_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(_launcher_ccache ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${LAUNCHER_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher_ccache})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher_ccache})
    set(LAUNCHER_USES_CCACHE ON)
endif()
add_feature_info(CompilerCache LAUNCHER_USES_CCACHE "compiles through ccache (${LAUNCHER_CCACHE_PROGRAM})")
