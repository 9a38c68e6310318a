# Writes the manual page of layoutdesk-cli from its --help text, so that the
# page never tells another story than the tool.
#   cmake -DTOOL=path/to/layoutdesk-cli -DVERSION=0.1 -DOUTPUT=layoutdesk-cli.1 -P make_man_page.cmake
# The help text is laid out for a fixed-width terminal, so it goes into the
# page unfilled (.nf); each command gets a subsection.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${status})")
endif()
# roff: a backslash is written \e, and a line must not start with . or '.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")

string(FIND "${help}" "\n\n" usage_end)
string(SUBSTRING "${help}" 0 ${usage_end} usage)
math(EXPR rest_begin "${usage_end} + 2")
string(SUBSTRING "${help}" ${rest_begin} -1 rest)
string(FIND "${rest}" "\n\nlayoutdesk-cli " commands_begin)
if(commands_begin EQUAL -1)
  message(FATAL_ERROR "the --help text lists no command")
endif()
string(SUBSTRING "${rest}" 0 ${commands_begin} description)
string(SUBSTRING "${rest}" ${commands_begin} -1 commands)
string(REGEX REPLACE "\n\nlayoutdesk-cli ([a-z-]+)" "\n.fi\n.SS \\1\n.nf\nlayoutdesk-cli \\1" commands
       "${commands}")

file(WRITE ${OUTPUT}
  ".TH LAYOUTDESK-CLI 1 \"\" \"LayoutDesk ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n"
  "layoutdesk-cli \\- describe, search, pack, unpack and draw photo-print layouts\n"
  ".SH SYNOPSIS\n.nf\n${usage}\n.fi\n"
  ".SH DESCRIPTION\n.nf\n${description}\n.fi\n"
  ".SH COMMANDS\n.nf${commands}.fi\n")
