// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/man_page.h"

#include <string>

#include "cli/lib/command.h"

namespace cli {
namespace {

// `text` as roff text: backslashes written \e, a dash that starts a word
// (an option) written \- so that it stays a minus sign to copy, and a line
// that would start with a control character guarded by \&.
std::string Roff(std::string_view text) {
  // Line starts are judged from what has been written, so the first character counts as one too:
  // ".fdp" comes out as "\&.fdp", while the dot in "a.fdp" stays bare.
  std::string out;
  bool word_start = true;
  bool in_dashes = false;
  for (char c : text) {
    if (out.empty() || out.back() == '\n') {
      if (c == '.' || c == '\'') out += "\\&";
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (word_start || in_dashes)) {
      out += "\\-";
      in_dashes = true;
      // Skipping the resets below keeps the rest of a run of dashes escaped: "--json" becomes
      // "\-\-json". The first other character ends the run, so the dash in "printer-card" stays a
      // plain hyphen.
      continue;
    } else {
      out += c;
    }
    in_dashes = false;
    // Besides blanks and line ends, the opening signs of synopsis and JSON text count as word
    // starts, so the option in "[--json]" or "(--help" is escaped as well.
    word_start = c == ' ' || c == '\n' || c == '[' || c == '(' || c == '|' || c == '"' || c == '{';
  }
  return out;
}

// A command's help text: paragraphs split at blank lines, lines indented by
// the help's own layout kept unfilled.
void WriteHelpText(std::ostream& out, std::string_view help) {
  // Two states carry over from line to line: `unfilled` while an .RS/.nf block is open and must
  // still be closed, `paragraph_open` once .PP has been written since the last blank line.
  bool unfilled = false;
  bool paragraph_open = false;
  while (!help.empty()) {
    const std::size_t end = help.find('\n');
    std::string_view line = help.substr(0, end);
    // A last line without a newline gives npos. The whole rest is then dropped; npos + 1 would
    // wrap to 0, remove nothing and keep the loop running forever.
    help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    const bool indented = line.starts_with("  ");
    if (line.empty()) {
      // A blank line also ends an indented block, so the .PP of the next paragraph is written
      // outside it. Further blank lines find both flags cleared and write nothing.
      if (unfilled) out << ".fi\n.RE\n";
      unfilled = false;
      paragraph_open = false;
      continue;
    }
    // Written before a block is opened, so a paragraph that begins with an indented line has its
    // .PP outside the .RS.
    if (!paragraph_open) out << ".PP\n";
    paragraph_open = true;
    // Markup is written only where the layout changes. For the lines "Prints", "  {A}", "  {B}",
    // "with", the block opens before {A} and closes before "with"; nothing comes between {A} and
    // {B}.
    if (indented != unfilled) out << (indented ? ".RS 2\n.nf\n" : ".fi\n.RE\n");
    unfilled = indented;
    // .RS 2 already gives these two blanks. Deeper indentation stays in the text and shows because
    // of .nf: a line indented by four keeps two.
    if (indented) line.remove_prefix(2);
    // Escaped after the blanks are cut, so a dot or quote that has become the first character of
    // the line is guarded.
    out << Roff(line) << '\n';
  }
  // Help that ends inside an indented block has no blank line to close it; left open, the
  // indentation would run on into the next command.
  if (unfilled) out << ".fi\n.RE\n";
}

// One .TP entry: the name, with its value if it takes one, must stay on a single line as the tag,
// and the help on the next line is the body. A null `value_name` marks an option without a value.
void WriteOption(std::ostream& out, const char* name, const char* value_name, const char* help) {
  out << ".TP\n\\fB" << Roff(name) << "\\fR";
  if (value_name != nullptr) out << " \\fI" << Roff(value_name) << "\\fR";
  out << '\n' << Roff(help) << '\n';
}

// Writes one subsection in a fixed order: heading, synopsis line, summary, option list, help text.
// Each part ends with a newline, because roff knows a request only at the start of a line.
void WriteCommand(std::ostream& out, const Command& command) {
  out << ".SS " << command.name << '\n';
  out << "\\fBlayoutdesk\\-cli " << Roff(command.name) << "\\fR [\\fB\\-\\-json\\fR]";
  for (const Option& option : command.options) {
    // Brackets mark what may be left out, so a required option stands bare. The bracket closes
    // after the value name: "[--wait SECONDS]".
    out << ' ' << (option.required ? "" : "[") << "\\fB" << Roff(option.name) << "\\fR";
    if (option.value_name != nullptr) out << " \\fI" << Roff(option.value_name) << "\\fR";
    if (!option.required) out << ']';
  }
  // Operands are tested by their first character, so a command without any needs an empty string
  // here, not null.
  if (command.operands[0] != '\0') out << " \\fI" << Roff(command.operands) << "\\fR";
  // The table's summary becomes a sentence: "list sizes" turns into "List sizes." with the full
  // stop added below. Only a to z are raised; any other first character, such as an escape's
  // backslash, stays.
  std::string summary = Roff(command.summary);
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z')
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  out << "\n.PP\n" << summary << ".\n";
  out << ".RS 2\n";
  // --json is written here by hand, as in the synopsis line above; the loop adds the options from
  // the command's own entry.
  WriteOption(out, "--json", nullptr, "one JSON object per line instead of words");
  for (const Option& option : command.options)
    WriteOption(out, option.name, option.value_name, option.help);
  out << ".RE\n";
  WriteHelpText(out, command.help);
}

}  // namespace

// `version` and `date` go into the .TH line without Roff(), and `date` without quotes, so a blank
// in the date would split it into two arguments of .TH.
void WriteManPage(std::ostream& out, std::string_view version, std::string_view date) {
  out << ".TH LAYOUTDESK\\-CLI 1 " << date << " \"LayoutDesk " << version
      << "\" \"User Commands\"\n";
  // Options and paths must read as typed: no hyphenation, no stretched blanks.
  out << R"(.nh
.ad l
.SH NAME
layoutdesk\-cli \- describe, search, pack, unpack, draw and maintain photo\-print layouts
.SH SYNOPSIS
.B layoutdesk\-cli
.I COMMAND
.RB [ \-\-json ]
.RI [ OPTIONS ]
.IR OPERANDS ...
.br
.B layoutdesk\-cli
.RB ( \-\-help " | " help )
.RI [ COMMAND ]
.br
.B layoutdesk\-cli
.RB ( \-\-version " | " version )
.SH DESCRIPTION
.B layoutdesk\-cli
runs the layout SDK of LayoutDesk on layout documents
.RI ( .usd ),
layout set documents
.RI ( .usm )
and packages
.RI ( .fdp ):
it describes and searches them, draws them with photos, packs and unpacks
them, and adds, copies, moves, deletes and renames them as the buttons of
.BR layoutdesk (1)
do.
.PP
Files are named by host paths, relative to the working folder or absolute.
Inside, every path is a path of a drive letter (see
.B FILES
for the drive table); printed paths are host paths wherever a drive maps them.
Results go to standard output, errors and warnings to standard error.
.PP
Every command accepts
.BR \-\-json :
results then come as one JSON object per line.
A file that cannot be handled gives
.RS 2
.nf
{"path":PATH,"error":CODE,"message":TEXT}
.fi
.RE
with
.BR \-\-json ,
or the line
.RI \(dq PATH ": error " CODE ": " TEXT \(dq
on standard error, and the command goes on with the other files.
.B layoutdesk\-cli help
.I COMMAND
prints what this page says of the command.
.SH COMMANDS
)";
  // The text above ends with the COMMANDS heading, so each command's .SS falls under it, in the
  // order of the table.
  for (const Command* command : CommandTable()) WriteCommand(out, *command);
  out << R"(.SH EXIT STATUS
.TP
.B 0
Every file was handled.
.TP
.B 1
Some file could not be handled (the others were), a maintenance command did
not do its whole job, or the results could not be written.
.TP
.B 2
A usage error: an unknown command or option, a missing option value or
operand, too many operands.
.SH FILES
.TP
.I $XDG_CONFIG_HOME/layoutdesk/drives.conf
The drive table's own entries, one a line:
.RI \(dq LETTER ": " KIND " " HOST\-FOLDER \(dq,
for example
.RB \(dq "M: removable /home/me/card copy" \(dq,
where
.I KIND
is
.B fixed
or
.BR removable .
Lines starting with # are comments.
Without an entry, C: is the host root and mounted removable volumes take
the letters from D: on, in the order of their mount points.
.TP
.I $XDG_CONFIG_HOME/layoutdesk/user.reg
The settings (the target, the memory card's drive, the sort order, the
window's place): a text file in the registry export form, written as
REGEDIT4, or as the Unicode export form (UTF\-16 with a byte\-order mark)
when a setting holds text beyond ASCII. Both forms are read.
.TP
.I $XDG_CONFIG_DIRS/layoutdesk/machine.reg
The machine\-wide settings, in the first folder of
.B XDG_CONFIG_DIRS
that has the file (by default
.IR /etc/xdg/layoutdesk/machine.reg );
only read.
.TP
.I $XDG_DATA_HOME/layoutdesk/UDL
The layout library, the target of
.BR "add \-\-target pv" ,
unless the machine\-wide settings name another folder.
.TP
.I $XDG_DATA_HOME/Trash
Where
.B delete
moves layouts, as the desktop's trash does.
.TP
.I /usr/share/layoutdesk/layoutdesk\-cli.INI
The text table: paper sizes and their names, messages.
A table beside the tool (its name with
.IR .INI )
is read first.
.TP
.I /usr/libexec/layoutdesk/layoutdesk\-render
The drawing program
.B render
runs (beside the tool, or in
.I ../libexec/layoutdesk/
from its folder).
.SH ENVIRONMENT
.TP
.B HOME
The home folder, below which the defaults of the folders below lie; the
password database gives it when unset.
.TP
.B XDG_CONFIG_HOME
The folder of
.I layoutdesk/drives.conf
and
.IR layoutdesk/user.reg ;
.I ~/.config
when unset, empty or not absolute.
.TP
.B XDG_CONFIG_DIRS
The folders searched for
.IR layoutdesk/machine.reg ,
separated by colons;
.I /etc/xdg
when unset.
.TP
.B XDG_DATA_HOME
The folder of the layout library and the trash;
.I ~/.local/share
when unset, empty or not absolute.
.TP
.BR LC_ALL ", " LC_CTYPE ", " LANG
The locale, whose character set is the code page of names and texts inside
(UTF\-8 unless the locale says otherwise).
.TP
.B LAYOUTDESK_HELPER_STARTER
Set by
.B render
for the drawing program it starts, to the tool's process id, so that the
drawing program ends when the tool does; a value a user sets is replaced.
.SH SEE ALSO
.BR layoutdesk (1)
)";
}

}  // namespace cli
