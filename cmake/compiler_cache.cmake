# Compiles through ccache when it is installed: the scripts install it, and
# a rebuild in a fresh clone then takes minutes instead of a quarter hour.
# QUORVEX_CCACHE=OFF turns it off.
option(QUORVEX_CCACHE "Compile through ccache when it is installed" ON)
if(QUORVEX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(QUORVEX_CCACHE_PROGRAM ccache)
  if(QUORVEX_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${QUORVEX_CCACHE_PROGRAM}")
  endif()
endif()
