// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/command.h"

#include <charconv>

#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/utf8_text.h"

namespace cli {

namespace {

// Parses a command line against its Command and gives the command its means of reporting. Parse
// sorts arguments into operands_, values_ and the help and JSON switches, which Flag, Value and
// the accessors then read. FileError marks the run as failed and so decides ExitStatus, while
// Warning and UsageError only print. Errors follow the chosen form, going to the output as JSON or
// to the error stream as words.
const Option* FindOption(const Command& command, std::string_view name) {
  for (const Option& option : command.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

bool Invocation::Parse(std::span<char* const> args) {
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // An empty argument and a lone "-" count as operands. Anything longer that starts with '-' is
    // taken as an option, so an operand such as "-5" has to come after "--".
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      operands_.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    // Returns before the operand counts are checked, so asking for help works without the operands
    // a command requires.
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      return true;
    }
    if (arg == "--json") {
      json_ = true;
      continue;
    }
    std::string_view name = arg;
    // Kept apart from an empty string so that "--name=", which gives an empty value, differs from
    // "--name", which takes the next argument.
    std::optional<std::string_view> inline_value;
    // Splits at the first '=', so "--name=a=b" gives the value "a=b".
    if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    const Option* option = FindOption(command_, name);
    if (option == nullptr) {
      UsageError("unknown option '" + std::string(name) + "'");
      return false;
    }
    if (option->value_name == nullptr) {
      if (inline_value) {
        UsageError("option '" + std::string(name) + "' takes no value");
        return false;
      }
      values_[std::string(name)] = "";
    } else if (inline_value) {
      values_[std::string(name)] = std::string(*inline_value);
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, even one starting with '-', and the extra
      // step of `i` keeps it from being parsed again.
      values_[std::string(name)] = args[++i];
    } else {
      UsageError("option '" + std::string(name) + "' needs a value " + option->value_name);
      return false;
    }
  }
  // Checked before anything runs, so that a usage error never follows output.
  const int count = static_cast<int>(operands_.size());
  if (count < command_.min_operands) {
    UsageError(count == 0 ? "missing " + std::string(command_.operands)
                          : "too few operands, expected " + std::string(command_.operands));
    return false;
  }
  // kUnlimited is -1, so without the first test every count would exceed it.
  if (command_.max_operands != kUnlimited && count > command_.max_operands) {
    UsageError("too many operands, expected " +
               std::string(command_.operands[0] ? command_.operands : "none"));
    return false;
  }
  return true;
}

bool Invocation::Flag(std::string_view name) const { return values_.find(name) != values_.end(); }

std::optional<std::string> Invocation::Value(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Invocation::PrintJson(const JsonWriter& json) { out_ << json.str() << '\n'; }

void Invocation::FileError(std::string_view display_path, std::int32_t code,
                           std::string_view message) {
  failed_ = true;
  if (message.empty()) message = ErrorMessage(code);
  if (json_) {
    JsonWriter json;
    json.BeginObject()
        .Key("path").String(display_path)
        .Key("error").Int(code)
        .Key("message").String(message)
        .EndObject();
    PrintJson(json);
  } else {
    err_ << TerminalTextFromUtf8(display_path) << ": error " << code << ": "
         << TerminalTextFromUtf8(message) << '\n';
  }
  // Flushing both streams keeps this error in its place among the output of files handled before
  // and after it.
  out_.flush();
  err_.flush();
}

void Invocation::Warning(std::int32_t code, std::string_view words) {
  out_.flush();  // after the result it belongs to
  err_ << "layoutdesk-cli " << command_.name << ": warning " << code << ": "
       << TerminalTextFromUtf8(words) << '\n';
  err_.flush();
}

// Does not touch failed_, so the caller has to return the result itself; ExitStatus would still
// give 0.
int Invocation::UsageError(std::string_view what) {
  err_ << "layoutdesk-cli " << command_.name << ": " << TerminalTextFromUtf8(what)
       << " (try 'layoutdesk-cli " << command_.name << " --help')\n";
  return kExitUsage;
}

bool ParseInt32(std::string_view text, std::int32_t* value) {
  // std::from_chars accepts a leading '-' but no '+', so the plus is dropped first.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The end check rejects trailing text such as "12x"; a number out of range, such as 2147483648,
  // fails through `ec` and leaves `*value` as it was.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace cli
