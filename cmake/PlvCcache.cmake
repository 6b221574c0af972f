# Compiles through ccache where the machine has it (scripts/setup installs
# it): a build compiles only what no earlier build on the machine compiled
# with the same flags. Paths under the source tree are hashed relative to
# it and the build's directory is left out of the hash, so every clone of
# the tree shares the cache. Without ccache, or with PLV_CCACHE=OFF, the
# compilers run directly: the cache is a gain, never a need.
#   plv_use_ccache(BASE_DIR)
option(PLV_CCACHE "Compile through ccache when it is installed" ON)
function(plv_use_ccache base)
  if(NOT PLV_CCACHE OR CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_C_COMPILER_LAUNCHER)
    return()
  endif()
  find_program(PLV_CCACHE_PROGRAM ccache)
  if(NOT PLV_CCACHE_PROGRAM)
    return()
  endif()
  set(launcher env CCACHE_BASEDIR=${base} CCACHE_NOHASHDIR=1 ${PLV_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()
