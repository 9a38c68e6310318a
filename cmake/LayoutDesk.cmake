# SPDX-License-Identifier: Apache-2.0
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

# ld_ship_text_table(<target>): after each build of the executable <target>,
# puts the UI text table beside it as <file name>.INI, with the icons folder
# it names, which is where the program looks for its table (app/text_table.h).
# Call it in the folder that creates <target>.
function(ld_ship_text_table target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/resources/layoutdesk.INI
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:${target}>.INI
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${PROJECT_SOURCE_DIR}/resources/icons $<TARGET_FILE_DIR:${target}>/icons
    VERBATIM)
endfunction()
