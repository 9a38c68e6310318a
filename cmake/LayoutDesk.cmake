# Helpers shared by every folder's CMakeLists.txt.
#
# A folder's sources are found by globbing, so adding a file to a folder needs
# no edit here; CONFIGURE_DEPENDS re-runs the glob when files come or go.

# ld_folder_sources(<out-var> <dir>): the .cc files directly inside <dir>.
function(ld_folder_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cc")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# ld_library(<name> <dir> [DEPS ...]): a static library of the folder's sources.
function(ld_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  ld_folder_sources(srcs ${dir})
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cc)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
