// SPDX-License-Identifier: Apache-2.0
// A command of layoutdesk-cli and the invocation it runs with.
//
// A Command is a constant description: its name, operands, options, help and
// the function that runs it. The framework (cli.cc) checks the command line
// against it and hands the parsed result to `run` as an Invocation, which also
// carries the output streams and the error-reporting convention shared by all
// commands.
#ifndef LAYOUTDESK_CLI_LIB_COMMAND_H_
#define LAYOUTDESK_CLI_LIB_COMMAND_H_

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class Invocation;
class JsonWriter;

inline constexpr int kUnlimited = -1;

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsage = 2;

// An option of a command, beyond --json and --help. A flag has no
// `value_name`; an option with a value is given as "--name VALUE" or
// "--name=VALUE".
struct Option {
  const char* name;        // with the leading "--"
  const char* value_name;  // nullptr for a flag
  const char* help;        // one line
  bool required = false;   // the command refuses to run without it
};

struct Command {
  const char* name;
  const char* operands;                 // synopsis of the operands, "FILE..."
  int min_operands = 0;
  int max_operands = kUnlimited;
  std::span<const Option> options;
  const char* summary;                  // one line
  const char* help;                     // what it does and prints; lines end with '\n'
  int (*run)(Invocation& inv);
};

// Every command, in the order --help lists them.
std::span<const Command* const> CommandTable();

// The parsed command line of one run and the services a command reports with.
class Invocation {
 public:
  Invocation(const Command& command, std::ostream& out, std::ostream& err)
      : command_(command), out_(out), err_(err) {}

  // A stand-in for `base` that reports to `out` and `err` instead, for work
  // done on a helper thread and printed later: the same command and output
  // form (json()), but no operands or option values. Its file errors count
  // for `base` once noted there with NoteFileError().
  Invocation(const Invocation& base, std::ostream& out, std::ostream& err)
      : command_(base.command_), out_(out), err_(err), json_(base.json_), help_(base.help_) {}

  // Makes ExitStatus() 1, as FileError() does, for an error a stand-in
  // reported and that has been printed here.
  void NoteFileError() { failed_ = true; }

  const Command& command() const { return command_; }

  // Parses the arguments after the command name against the command's
  // options and operand counts. Returns false after printing a usage error.
  bool Parse(std::span<char* const> args);

  // True when --help was given; the other arguments are then not checked.
  bool help() const { return help_; }

  // True when --json was given.
  bool json() const { return json_; }

  // True when the flag `name` ("--force") was given.
  bool Flag(std::string_view name) const;

  // The value of the option `name`, or nothing when it was not given. The
  // last one counts when an option is given several times.
  std::optional<std::string> Value(std::string_view name) const;

  // The operands, in order.
  const std::vector<std::string>& operands() const { return operands_; }

  // The streams results and errors go to (standard output and standard error
  // when run as the tool); not owned.
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Prints the JSON value `json` built so far as one line on the output.
  void PrintJson(const JsonWriter& json);

  // Reports that the file `display_path` (UTF-8, as DisplayPath gives it)
  // could not be handled, with the SDK error `code` and the words for it; an
  // empty `message` takes ErrorMessage(code). Makes ExitStatus() 1.
  void FileError(std::string_view display_path, std::int32_t code, std::string_view message = {});

  // Notes the SDK warning `code` in `words` (UTF-8): a line "layoutdesk-cli
  // NAME: warning CODE: WORDS" on the error stream, in words and with --json
  // alike, so that standard output holds only results. Leaves ExitStatus().
  void Warning(std::int32_t code, std::string_view words);

  // Prints a one-line usage error naming the command and pointing at its
  // help; returns kExitUsage for the command to return.
  int UsageError(std::string_view what);

  // kExitFileError after any FileError, else kExitOk.
  int ExitStatus() const { return failed_ ? kExitFileError : kExitOk; }

 private:
  const Command& command_;
  std::ostream& out_;
  std::ostream& err_;
  bool json_ = false;
  bool help_ = false;
  bool failed_ = false;
  std::map<std::string, std::string, std::less<>> values_;  // flags map to ""
  std::vector<std::string> operands_;
};

// Parses a decimal integer that fills `text` (optional sign); false when it
// does not or does not fit.
bool ParseInt32(std::string_view text, std::int32_t* value);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_COMMAND_H_
