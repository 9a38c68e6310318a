# SPDX-License-Identifier: Apache-2.0
# Installs the build tree BUILD_DIR into a fresh PREFIX and checks that the
# installed tree holds what a desktop needs to list and start the program.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file
    bin/layoutdesk bin/layoutdesk-cli
    share/applications/layoutdesk.desktop share/mime/packages/layoutdesk.xml share/man/man1/layoutdesk.1
    share/thumbnailers/layoutdesk.thumbnailer share/metainfo/org.layoutdesk.LayoutDesk.metainfo.xml
    share/icons/hicolor/48x48/apps/layoutdesk.png share/icons/hicolor/256x256/apps/layoutdesk.png
    share/layoutdesk/layoutdesk.INI share/layoutdesk/icons/unsupported.png
    share/layoutdesk/Manual/index.htm share/layoutdesk/Manual/main-window.png
    share/layoutdesk/samples/SPRING.usd)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(VALIDATOR)
  execute_process(COMMAND ${VALIDATOR} ${PREFIX}/share/applications/layoutdesk.desktop
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "error|warning|hint")
    message(FATAL_ERROR "desktop entry: ${output}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
