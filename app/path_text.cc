// SPDX-License-Identifier: Apache-2.0
#include "app/path_text.h"

#include <vector>

#include "platform/code_page.h"

namespace app {
namespace {

using platform::CharLengthAt;

// Splits, resolves and trims path and layout text, stepping by whole characters so that the second
// byte of a double-byte one is not taken for a delimiter. AfterLast is the base of the splitting
// functions: file name, extension and folder are all cut at the position it returns. MakeFullPath
// first turns slashes into backslashes, then takes off the root, folds the components and joins
// them again; that order matters because RootOf and AddComponents recognise backslashes only. The
// internal helpers return views into the caller's text, while the public functions return copies.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Position after the last single-byte character for which `is_delimiter` is
// true, or 0.
template <typename Predicate>
std::size_t AfterLast(std::string_view text, Predicate is_delimiter) {
  // 0 can stand for "none found" because a delimiter at position 0 already gives 1. For a
  // backslash in "a\b\c" the result is 4, where "c" starts.
  std::size_t after = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    if (CharLengthAt(text, i) == 1 && is_delimiter(text[i])) after = i + 1;
  }
  return after;
}

std::string_view FileNamePart(std::string_view path) {
  return path.substr(AfterLast(path, [](char c) { return IsSeparator(c) || c == ':'; }));
}

// The position of the last single-byte "." of `name`, or npos.
std::size_t LastDot(std::string_view name) {
  std::size_t after = AfterLast(name, [](char c) { return c == '.'; });
  // A dot at the very start counts, so ".usd" gives 0 and is all extension with an empty name.
  return after == 0 ? std::string_view::npos : after - 1;
}

// Splits `path` (separators already "\") into components, applying "." and
// ".." without climbing above the start.
void AddComponents(std::string_view path, std::vector<std::string>* components) {
  std::size_t start = 0;
  // The loop runs one step past the last byte so that the end of the text closes the last
  // component as a backslash would. CharLengthAt is not asked about that end position.
  for (std::size_t i = 0; i <= path.size(); i = i < path.size() ? i + CharLengthAt(path, i) : i + 1) {
    if (i < path.size() && !(CharLengthAt(path, i) == 1 && path[i] == '\\')) continue;
    std::string_view part = path.substr(start, i - start);
    start = i + 1;
    // Empty parts come from doubled, leading or trailing backslashes. "A\\B\.\..\C" adds A and B,
    // drops B at "..", and leaves A and C.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!components->empty()) components->pop_back();
      continue;
    }
    components->emplace_back(part);
  }
}

std::string WithBackslashes(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); i += CharLengthAt(out, i)) {
    if (CharLengthAt(out, i) == 1 && out[i] == '/') out[i] = '\\';
  }
  return out;
}

// The root of a normalised path: "C:" for drive paths, "\\" for network
// paths (whose server and share are then the first components), "" otherwise;
// `*rest` gets what follows.
std::string RootOf(std::string_view path, std::string_view* rest) {
  if (HasDrive(path)) {
    *rest = path.substr(2);
    return std::string(path.substr(0, 2));
  }
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    *rest = path.substr(2);
    return "\\\\";
  }
  *rest = path;
  return {};
}

}  // namespace

std::string PathFileName(std::string_view path, bool with_extension) {
  std::string_view name = FileNamePart(path);
  if (!with_extension) {
    // The dot is searched in the file name alone, so the one in "C:\a.b\c" does not count as an
    // extension.
    std::size_t dot = LastDot(name);
    if (dot != std::string_view::npos) name = name.substr(0, dot);
  }
  return std::string(name);
}

std::string ExtensionOf(std::string_view path) {
  std::string_view name = FileNamePart(path);
  std::size_t dot = LastDot(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string UpperExtensionOf(std::string_view path) {
  std::string extension = ExtensionOf(path);
  platform::UpperSingleByte(extension.data(), extension.size());
  return extension;
}

std::string PathFolder(std::string_view path) {
  std::size_t after = AfterLast(path, IsSeparator);
  // Without a separator only a drive can be left: "C:b" gives "C:", and "b" gives nothing.
  if (after == 0) return HasDrive(path) ? std::string(path.substr(0, 2)) : std::string();
  std::string_view folder = path.substr(0, after - 1);
  // Doubled separators before the name go too: "C:\A\\b" gives "C:\A". AfterLast confirms that the
  // last byte is a real separator and not the second half of a double-byte character.
  while (!folder.empty() && IsSeparator(folder.back()) &&
         AfterLast(folder, IsSeparator) == folder.size()) {
    folder.remove_suffix(1);
  }
  return std::string(folder);
}

std::string MakeFullPath(std::string_view base_folder, std::string_view path) {
  std::string base = WithBackslashes(base_folder);
  std::string target = WithBackslashes(path);
  std::string combined;
  if (HasDrive(target) || (target.size() >= 2 && target[0] == '\\' && target[1] == '\\')) {
    // Absolute, or drive-relative ("C:name"), which without a per-drive
    // current folder can only mean the drive's root.
    combined = target;
  } else if (!target.empty() && target[0] == '\\') {
    std::string_view ignored;
    combined = RootOf(base, &ignored) + target;
  } else {
    // A relative name is simply appended, and the folding below resolves it: base "C:\A" with
    // "..\b.usd" becomes "C:\A\..\b.usd" and then "C:\b.usd".
    combined = base + "\\" + target;
  }
  std::string_view rest;
  std::string root = RootOf(combined, &rest);
  std::vector<std::string> components;
  AddComponents(rest, &components);
  std::string full = root;
  for (const std::string& component : components) {
    // The network root already ends in its backslashes, so the first component follows it
    // directly.
    if (full != "\\\\") full += "\\";
    full += component;
  }
  // AddComponents loses a trailing backslash, so it is noted here and put back below. A bare drive
  // gets one as well, because "C:" alone would be drive-relative: "C:\A\.." ends as "C:\".
  bool trailing = !combined.empty() && combined.back() == '\\' &&
                  AfterLast(combined, [](char c) { return c == '\\'; }) == combined.size();
  if ((components.empty() || trailing) && full != "\\\\") full += "\\";
  return full;
}

std::string StripComment(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    if (CharLengthAt(text, i) != 1) continue;
    if (text[i] == ';' && !quoted) return std::string(text.substr(0, i));
    if (text[i] != '"') continue;
    if (!quoted) {
      quoted = true;
      continue;
    }
    // "%" is never the second byte of a double-byte character, so the run
    // before the quote can be counted bytewise.
    std::size_t percents = 0;
    while (percents < i && text[i - 1 - percents] == '%') ++percents;
    // An even run of "%", none included, lets the quote close; an odd one keeps the part open. In
    // "a%";b";c the second quote follows one "%", so the first semicolon is kept, the third quote
    // closes, and the text is cut at the second semicolon.
    if (percents % 2 == 0) quoted = false;
  }
  return std::string(text);
}

std::string StripQuotes(std::string_view text) {
  if (text.size() <= 1) return std::string(text);
  // `last` becomes the start of the last character. If that character is double-byte it lies two
  // bytes before the end, and its second byte is not tested as a quote.
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) last = i;
  bool trailing = last == text.size() - 1 && text[last] == '"';
  bool leading = text[0] == '"';
  // Each side is stripped on its own, so a text with only one of the two quotes loses that one.
  if (trailing) text.remove_suffix(1);
  if (leading && !text.empty()) text.remove_prefix(1);
  return std::string(text);
}

}  // namespace app
