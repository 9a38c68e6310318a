// SPDX-License-Identifier: Apache-2.0
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/code_page.h"
#include "platform/registry_hive.h"
#include "tests/support/as_user.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::RegistryHive;
using platform::RegistryRoot;
using platform::RegistryValue;

// Tests the registry in two layers: RegistryHive, which turns keys and values into .reg text and
// back, and the store functions, which load and update hive files on disk. The hive tests build
// values with Text, which appends the closing NUL that stored strings carry, then compare what
// Parse and Serialize make of them. The store tests redirect the files through ScopedSettings,
// change them with UpdateRegistry callbacks and reload them with LoadRegistry. They also cover
// damaged, unreadable and full-disk cases, where existing data must not be lost.
RegistryValue Text(std::string text) { return RegistryValue{platform::kRegString, text + '\0'}; }

// The bytes of a literal, inner NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops just that one: Bytes("\x02\0\0\0") gives
  // four bytes.
  return std::string(literal, N - 1);
}

std::string ValueText(const RegistryHive& hive, std::string_view key, std::string_view name) {
  const RegistryValue* value = hive.Find(key, name);
  return value == nullptr ? "<none>" : value->data;
}

// Builds a hive from values that are awkward to write as text, serializes it, checks a few lines
// literally and then parses the text into a second hive that must match in type and bytes.
TEST(RegistryHiveTest, EveryValueSurvivesTheTextForm) {
  RegistryHive hive;
  hive.Set("Software\\A", "Drive", Text("E:\\"));
  hive.Set("Software\\A", "Quoted", Text("say \"hi\" \\ bye"));
  hive.Set("Software\\A", "Lines", Text("one\r\ntwo"));
  hive.Set("Software\\A", "", Text("default value"));
  // A dword is held as four bytes, lowest first, so fe ff ff ff is the number written as
  // dword:fffffffe below.
  hive.Set("Software\\A\\Sub", "Number", RegistryValue{platform::kRegDword, std::string("\xfe\xff\xff\xff", 4)});
  hive.Set("Software\\A\\Sub", "Empty", RegistryValue{platform::kRegBinary, ""});
  // Parsing a quoted string appends a NUL, so a string stored without one needs another text form
  // to come back as three bytes.
  hive.Set("Software\\A\\Sub", "Unterminated", RegistryValue{platform::kRegString, "abc"});
  hive.Set("Software\\A\\Sub", "Multi", RegistryValue{7, std::string("a\0b\0\0", 5)});
  std::string blob;
  // The cast wraps after 255, so the blob holds each byte value at least once, NUL and line breaks
  // included, and then repeats 0 to 43. Its length also gives the hex form a long value to carry.
  for (int i = 0; i < 300; ++i) blob.push_back(static_cast<char>(i));
  hive.Set("Software\\A\\Sub", "Blob", RegistryValue{platform::kRegBinary, blob});

  std::string text = hive.Serialize("HKEY_CURRENT_USER");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\A\\Sub]\n\"Number\"=dword:fffffffe\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Drive\"=\"E:\\\\\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@=\"default value\""), std::string::npos) << text;

  RegistryHive back;
  ASSERT_TRUE(RegistryHive::Parse(text, "HKEY_CURRENT_USER", &back)) << text;
  // The key is looked up in lower case here although it was set as Software\A, so key names must
  // match without regard to case. The empty name is the key's default value, written as @.
  for (const char* name : {"Drive", "Quoted", "Lines", ""}) {
    EXPECT_EQ(ValueText(back, "software\\a", name), ValueText(hive, "Software\\A", name)) << name;
  }
  for (const char* name : {"Number", "Empty", "Unterminated", "Multi", "Blob"}) {
    const RegistryValue* value = back.Find("Software\\A\\Sub", name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->type, hive.Find("Software\\A\\Sub", name)->type) << name;
    EXPECT_EQ(value->data, hive.Find("Software\\A\\Sub", name)->data) << name;
  }
  // Software was never set itself; it exists because keys lie below it. Soft is a mere prefix of
  // the name and must not match, and SubKeys lists direct children, so A appears but A\Sub does
  // not.
  EXPECT_TRUE(back.HasKey("SOFTWARE"));
  EXPECT_FALSE(back.HasKey("Soft"));
  EXPECT_EQ(back.SubKeys("Software"), std::vector<std::string>{"A"});
}

// Feeds Parse texts with one fault each. A fault must fail the whole parse instead of keeping the
// lines before it, and the target hive must end up without its earlier content.
TEST(RegistryHiveTest, DamagedTextIsRefusedWhole) {
  const char* damaged[] = {
      "",
      "[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n",                // no header
      "REGEDIT4\n\"a\"=dword:1\n",                               // value before any key
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n",                     // another root
      "REGEDIT4\n[HKEY_CURRENT_USER\\K\n",                       // no closing bracket
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:123456789\n",  // nine digits
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:xyz\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=hex:1,2g\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=hex:123\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"open\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"bad \\q escape\"\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"x\" junk\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\ngarbage\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\K\\\\L]\n",
  };
  for (const char* text : damaged) {
    RegistryHive hive;
    // The old key gives the hive something to lose: finding it after the failed parse would mean
    // stale data survived.
    hive.Set("Old", "v", Text("x"));
    EXPECT_FALSE(RegistryHive::Parse(text, "HKEY_CURRENT_USER", &hive)) << text;
    EXPECT_FALSE(hive.HasKey("Old")) << text;
  }
  RegistryHive hive;
  // The accepted counterpart: a UTF-8 byte-order mark, a comment ahead of the header, CR LF line
  // ends and a hex value continued on the next line by a trailing backslash. The two parts join to
  // the bytes 01 02.
  EXPECT_TRUE(RegistryHive::Parse(
      "\xEF\xBB\xBF; exported\r\nREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=hex:01,\\\r\n  02\r\n", "HKEY_CURRENT_USER",
      &hive));
  ASSERT_NE(hive.Find("K", "A"), nullptr);
  EXPECT_EQ(hive.Find("K", "A")->data, std::string("\x01\x02"));
}

// What regedit writes and imports reads as the values it means, not as a
// damaged file.
TEST(RegistryHiveTest, ReadsWhatRegeditWritesAndImports) {
  RegistryHive hive;
  // Lines take effect in file order, so a value or key tree set earlier is gone once a later
  // removal names it. In Lines, escapes have to be read from left to right: the doubled backslash
  // is one backslash, and the n after it is a plain letter, not a line break.
  ASSERT_TRUE(RegistryHive::Parse("REGEDIT4\n"
                                  "[HKEY_CURRENT_USER\\K]\n"
                                  "\"Lines\"=\"one\\r\\ntwo\\\\n\"\n"      // "one\r\ntwo\\n"
                                  "\"Trail\"=hex:01,02,\n"                  // a comma after the last byte
                                  "\"Gone\"=dword:00000001\n"
                                  "\"Gone\"=-\n"                            // removes the value
                                  "\"Never\"=-\n"                           // nothing to remove
                                  "[HKEY_CURRENT_USER\\Old\\Sub]\n\"v\"=\"x\"\n"
                                  "[-HKEY_CURRENT_USER\\Old]\n",               // removes the key tree
                                  "HKEY_CURRENT_USER", &hive));
  EXPECT_EQ(ValueText(hive, "K", "Lines"), std::string("one\r\ntwo\\n") + '\0');
  // Binary data gets no closing NUL, unlike the quoted text above, and the trailing comma adds no
  // third byte.
  EXPECT_EQ(ValueText(hive, "K", "Trail"), "\x01\x02");
  EXPECT_EQ(hive.Find("K", "Gone"), nullptr);
  EXPECT_FALSE(hive.HasKey("Old"));
  RegistryHive back;
  // Serializing again must escape the line break and the backslash before n differently, or the
  // two would be confused when read back.
  ASSERT_TRUE(RegistryHive::Parse(hive.Serialize("HKEY_CURRENT_USER"), "HKEY_CURRENT_USER", &back));
  EXPECT_EQ(ValueText(back, "K", "Lines"), ValueText(hive, "K", "Lines"));

  // The last case is the limit of the comma rule: one comma may follow the final byte, but an
  // empty item between two bytes is an error.
  for (const char* damaged : {"REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\\nb\"=\"x\"\n",  // a name with a line break
                              "REGEDIT4\n[-HKEY_CURRENT_USER\\K]\n\"a\"=\"x\"\n",     // a value of no key
                              "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=hex:01,,02\n"}) {
    EXPECT_FALSE(RegistryHive::Parse(damaged, "HKEY_CURRENT_USER", &hive)) << damaged;
  }
}

// The Unicode export: UTF-16LE with a byte-order mark, CR LF line ends, and
// text types in hex form holding UTF-16LE; names and texts land in the code
// page, and what the code page cannot write is left out, not the whole file.
TEST(RegistryHiveTest, ReadsTheUnicodeExportInTheCodePage) {
  // Widens ASCII by putting a zero high byte after each character and starts with the byte-order
  // mark, so it is called once, for the start of the text.
  auto utf16 = [](std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
      out.push_back(c);
      out.push_back('\0');
    }
    return out;
  };
  std::string text = utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KALDO\\App]\r\n"
                           "\"PATH\"=\"C:\\\\P\\\\App.exe\"\r\n"
                           "\"Expand\"=hex(2):25,00,50,00,25,00,00,00\r\n");
  // "Name" = "\u00e9" and then a key whose name is the kanji U+8868 (0x8868
  // as UTF-16LE bytes 68 88).
  text += Bytes("\"\0N\0a\0m\0e\0\"\0=\0\"\0\xE9\0\"\0\r\0\n\0");
  // Spelled out by hand because the helper's zero high byte would be wrong for U+8868. Bytes is
  // needed since appending a plain literal would stop at its first NUL.
  text += Bytes("[\0H\0K\0E\0Y\0_\0L\0O\0C\0A\0L\0_\0M\0A\0C\0H\0I\0N\0E\0\\\0\x68\x88]\0\r\0\n\0"
                "\"\0v\0\"\0=\0\"\0x\0\"\0\r\0\n\0");
  RegistryHive hive;
  ASSERT_TRUE(RegistryHive::Parse(text, "HKEY_LOCAL_MACHINE", &hive));
  EXPECT_EQ(ValueText(hive, "SOFTWARE\\KALDO\\App", "PATH"), std::string("C:\\P\\App.exe") + '\0');
  // The hex data is converted too: eight bytes of UTF-16 become four bytes in the code page,
  // closing NUL included.
  EXPECT_EQ(ValueText(hive, "SOFTWARE\\KALDO\\App", "Expand"), std::string("%P%") + '\0');
  EXPECT_EQ(ValueText(hive, "SOFTWARE\\KALDO\\App", "Name"), std::string("\xC3\xA9") + '\0');  // UTF-8 code page
  EXPECT_EQ(ValueText(hive, "\xE8\xA1\xA8", "v"), std::string("x") + '\0');

  // The same text is parsed again into the same hive under another code page. Name must then be
  // missing, which also shows that nothing from the first parse remains.
  testing_support::ScopedCodePage sjis(platform::kCodePageShiftJis);
  ASSERT_TRUE(RegistryHive::Parse(text, "HKEY_LOCAL_MACHINE", &hive));
  EXPECT_EQ(ValueText(hive, "SOFTWARE\\KALDO\\App", "Name"), "<none>");  // no e-acute in 932
  // In Shift-JIS this kanji is the two bytes 95 5C, and 5C is also the backslash. Code that splits
  // key paths byte by byte would cut the name in half.
  EXPECT_EQ(ValueText(hive, "\x95\\", "v"), std::string("x") + '\0');
  EXPECT_FALSE(RegistryHive::Parse("\xFF\xFE\x00\xD8", "HKEY_LOCAL_MACHINE", &hive));  // a lone surrogate
}

// Other readers take a REGEDIT4 file in their own ANSI code page, so text
// beyond ASCII is written in the Unicode form, whose UTF-16 they all read
// alike; plain ASCII stays REGEDIT4. Either reads back the same hive.
TEST(RegistryHiveTest, TextBeyondAsciiIsWrittenInTheUnicodeForm) {
  // Adds no byte-order mark, unlike the helper in the test above, because its results are also
  // searched for in the middle of the text.
  auto utf16 = [](std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
      out.push_back(c);
      out.push_back('\0');
    }
    return out;
  };
  const std::string header = "\xFF\xFE" + utf16("Windows Registry Editor Version 5.00\r\n");
  struct Case {
    int code_page;
    std::string e_acute;  // "É" in the code page
  };
  // The same letter is two bytes in one code page and one in the other, yet both runs must produce
  // the same UTF-16 unit, C9 00.
  for (const Case& c :
       {Case{platform::kCodePageUtf8, "\xC3\x89"}, Case{platform::kCodePageWestern, "\xC9"}}) {
    testing_support::ScopedCodePage code_page(c.code_page);
    RegistryHive hive;
    hive.Set("Software\\" + c.e_acute + "t", "Name", Text(c.e_acute + "t"));
    hive.Set("Plain", "Lines", Text("a\r\nb"));
    // Two strings, É and x, each closed by a NUL, with one more NUL to end the list. As UTF-16
    // these five characters are the ten bytes searched for below.
    hive.Set("Plain", "Multi", RegistryValue{7, c.e_acute + std::string("\0x\0\0", 4)});
    hive.Set("Plain", "Number", RegistryValue{platform::kRegDword, Bytes("\x02\0\0\0")});
    const std::string text = hive.Serialize("HKEY_CURRENT_USER");
    ASSERT_EQ(text.substr(0, header.size()), header) << c.code_page;
    EXPECT_NE(text.find(Bytes("\"\0\xC9\0t\0\"\0")), std::string::npos);  // "Ét" as UTF-16
    EXPECT_NE(text.find(utf16("hex(7):c9,00,00,00,78,00,00,00,00,00")),
              std::string::npos);  // UTF-16 data
    // Text with a line break goes out in hex form as type 1 instead of in quotes, with its closing
    // NUL as the last two bytes.
    EXPECT_NE(text.find(utf16("hex(1):61,00,0d,00,0a,00,62,00,00,00")), std::string::npos);
    RegistryHive back;
    // Parsed while the same code page is still in force, since the UTF-16 text has to turn back
    // into the bytes that were set.
    ASSERT_TRUE(RegistryHive::Parse(text, "HKEY_CURRENT_USER", &back));
    for (auto [key, name] :
         {std::pair<std::string, std::string>{"Software\\" + c.e_acute + "t", "Name"},
          {"Plain", "Lines"},
          {"Plain", "Multi"},
          {"Plain", "Number"}}) {
      EXPECT_EQ(ValueText(back, key, name), ValueText(hive, key, name)) << key << " " << name;
    }
  }
  RegistryHive ascii;
  ascii.Set("Plain", "Name", Text("Ete"));
  EXPECT_EQ(ascii.Serialize("HKEY_CURRENT_USER"),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Plain]\n\"Name\"=\"Ete\"\n");
  // Bytes with no Unicode form in the code page are kept as they are rather
  // than lost.
  testing_support::ScopedCodePage utf8(platform::kCodePageUtf8);
  RegistryHive raw;
  // The byte FF never occurs in valid UTF-8, so this value has no UTF-16 to write and the hive
  // falls back to the REGEDIT4 form.
  raw.Set("Plain", "Name", Text("\xFF"));
  const std::string raw_text = raw.Serialize("HKEY_CURRENT_USER");
  EXPECT_EQ(raw_text.substr(0, 8), "REGEDIT4");
  RegistryHive raw_back;
  ASSERT_TRUE(RegistryHive::Parse(raw_text, "HKEY_CURRENT_USER", &raw_back));
  EXPECT_EQ(ValueText(raw_back, "Plain", "Name"), std::string("\xFF") + '\0');
}

// A store file that does not exist loads without error as an empty hive. The machine store can be
// read, but an update of it is refused.
TEST(RegistryStoreTest, MissingStoreIsEmptyAndTheMachineStoreIsReadOnly) {
  testing_support::ScopedSettings settings;
  RegistryHive hive;
  EXPECT_FALSE(platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive));
  EXPECT_FALSE(hive.HasKey("Software"));
  EXPECT_EQ(platform::UpdateRegistry(RegistryRoot::kLocalMachine, [](RegistryHive&) { return true; }),
            std::errc::permission_denied);

  settings.WriteMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n\"v\"=\"1\"\n");
  EXPECT_EQ(platform::RegistryFilePath(RegistryRoot::kLocalMachine), settings.machine_store().string());
  ASSERT_FALSE(platform::LoadRegistry(RegistryRoot::kLocalMachine, &hive));
  EXPECT_EQ(ValueText(hive, "software\\x", "V"), std::string("1\0", 2));
}

// The second callback must receive the hive the first one stored; starting from an empty hive
// would lose value a.
TEST(RegistryStoreTest, AnUpdateKeepsWhatOthersStoredAndLeavesNoTemporaryFile) {
  testing_support::ScopedSettings settings;
  ASSERT_FALSE(platform::UpdateRegistry(RegistryRoot::kCurrentUser, [](RegistryHive& hive) {
    hive.Set("K", "a", Text("1"));
    return true;
  }));
  ASSERT_FALSE(platform::UpdateRegistry(RegistryRoot::kCurrentUser, [](RegistryHive& hive) {
    hive.Set("K", "b", Text("2"));
    return true;
  }));
  RegistryHive hive;
  ASSERT_FALSE(platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive));
  EXPECT_EQ(ValueText(hive, "K", "a"), std::string("1\0", 2));
  EXPECT_EQ(ValueText(hive, "K", "b"), std::string("2\0", 2));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(settings.user_store().parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives entries in no fixed order, so the names are sorted before the
  // comparison. The lock file is expected to stay behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"user.reg", "user.reg.lock"}));
}

// The planted store breaks off in the middle of value b. Loading reports bad_message with an empty
// hive, and the next update starts afresh after setting the old file aside.
TEST(RegistryStoreTest, ADamagedStoreReadsEmptyAndIsKeptAsideOnTheNextChange) {
  testing_support::ScopedSettings settings;
  settings.dir().Write("config/layoutdesk/user.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n\"b\"=d");
  RegistryHive hive;
  EXPECT_EQ(platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive), std::errc::bad_message);
  EXPECT_FALSE(hive.HasKey("K"));
  // Round 0 meets the cut-off store and round 1 the text written at the end of round 0. The second
  // file set aside must take a new name, .damaged.1, so that the first is not overwritten.
  for (int round = 0; round < 2; ++round) {
    ASSERT_FALSE(platform::UpdateRegistry(RegistryRoot::kCurrentUser, [](RegistryHive& h) {
      h.Set("K", "c", Text("3"));
      return true;
    }));
    ASSERT_FALSE(platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive));
    // Value a stood on a complete line, yet it is not salvaged from the damaged file.
    EXPECT_FALSE(hive.Find("K", "a"));
    EXPECT_TRUE(hive.Find("K", "c"));
    settings.dir().Write("config/layoutdesk/user.reg", "damaged again");
  }
  EXPECT_EQ(settings.dir().Read("config/layoutdesk/user.reg.damaged").substr(0, 8), "REGEDIT4");
  EXPECT_EQ(settings.dir().Read("config/layoutdesk/user.reg.damaged.1"), "damaged again");
  // A FIFO in its place is neither read nor waited for.
  std::filesystem::remove(settings.user_store());
  // Opening a FIFO for reading normally blocks until a writer comes, so a plain open and read
  // would hang the test here.
  ASSERT_EQ(mkfifo(settings.user_store().c_str(), 0600), 0);
  EXPECT_EQ(platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive), std::errc::bad_message);
}

// Unlike a damaged store, one that cannot be read may hold good data. An update must therefore
// fail instead of starting from an empty hive and replacing the file.
TEST(RegistryStoreTest, AStoreThatCannotBeReadIsNeverReplaced) {
  testing_support::ScopedSettings settings;
  settings.dir().Write("config/layoutdesk/user.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n");
  // The lock file is made beforehand and opened to everyone below, so that a refusal comes from
  // the store's own permissions and not from the lock.
  settings.dir().Write("config/layoutdesk/user.reg.lock", "");
  // Everyone may use the folder and the lock; only the owner may read the store.
  std::filesystem::permissions(settings.dir().host(), std::filesystem::perms::all);
  for (const char* folder : {"config", "config/layoutdesk"}) {
    std::filesystem::permissions(settings.dir().host() / folder, std::filesystem::perms::all);
  }
  std::filesystem::permissions(settings.user_store().string() + ".lock", std::filesystem::perms::all);
  std::filesystem::permissions(settings.user_store(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Another user tries to change it (root reads everything, so drop to nobody).
  auto check = []() {
    RegistryHive hive;
    // The result tells which step went wrong: 1 for the load, 2 for the update, and 0 when both
    // were refused with permission_denied.
    if (platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive) != std::errc::permission_denied) return 1;
    std::error_code error = platform::UpdateRegistry(RegistryRoot::kCurrentUser, [](RegistryHive& h) {
      h.Set("K", "b", Text("lost?"));
      return true;
    });
    return error == std::errc::permission_denied ? 0 : 2;
  };
  std::string why_not;
  int result = 0;
  if (geteuid() == 0) {
    result = testing_support::RunUnprivileged(check, &why_not);
    if (result < 0) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(why_not);
  } else {
    // Without root the test's own user owns the file, so its mode is cleared to shut out the owner
    // as well.
    ASSERT_EQ(chmod(settings.user_store().c_str(), 0), 0);
    result = check();
  }
  EXPECT_EQ(result, 0);
  // Gives the owner access again, because the comparison below has to read the file.
  chmod(settings.user_store().c_str(), 0600);
  EXPECT_EQ(settings.dir().Read("config/layoutdesk/user.reg"), "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n");
}

// Four processes each add 25 values to one key. An update reads the store, changes it and writes
// it back, so all 100 names survive only if the lock covers that whole cycle.
TEST(RegistryStoreTest, ConcurrentUpdatesFromSeveralProcessesLoseNothing) {
  testing_support::ScopedSettings settings;
  constexpr int kProcesses = 4;
  constexpr int kWrites = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither returns into the test runner nor runs the
    // destructor of the parent's ScopedSettings.
    if (child == 0) {
      for (int i = 0; i < kWrites; ++i) {
        std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        if (platform::UpdateRegistry(RegistryRoot::kCurrentUser, [&](RegistryHive& hive) {
              hive.Set("K", name, Text(name));
              return true;
            })) {
          _exit(1);
        }
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status means something only after a normal exit, so WIFEXITED is checked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryHive hive;
  ASSERT_FALSE(platform::LoadRegistry(RegistryRoot::kCurrentUser, &hive));
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kWrites; ++i) {
      std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      EXPECT_EQ(ValueText(hive, "K", name), name + '\0');
    }
  }
}

TEST(RegistryStoreTest, AFullDiskLeavesTheStoredFileAsItWas) {
  testing_support::ScopedSettings settings;
  std::filesystem::path folder = settings.user_store().parent_path();
  // Mounted over the store's folder before the first update, so the store, its lock and any
  // temporary file share the 65536 bytes.
  testing_support::ScopedMount small(testing_support::ScopedMount::Kind::kTmpfs, folder, 64 * 1024);
  if (!small.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(small.why_not());
  ASSERT_FALSE(platform::UpdateRegistry(RegistryRoot::kCurrentUser, [](RegistryHive& hive) {
    hive.Set("K", "a", Text("kept"));
    return true;
  }));
  std::string before = settings.dir().Read("config/layoutdesk/user.reg");
  std::error_code error = platform::UpdateRegistry(RegistryRoot::kCurrentUser, [](RegistryHive& hive) {
    // The 100000 bytes exceed the disk even before they are written out as text, so this update
    // cannot fit.
    hive.Set("K", "big", RegistryValue{platform::kRegBinary, std::string(100000, 'x')});
    return true;
  });
  EXPECT_EQ(error, std::errc::no_space_on_device);
  EXPECT_EQ(settings.dir().Read("config/layoutdesk/user.reg"), before);
  std::size_t entries = 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) {
    ++entries;
  }
  EXPECT_EQ(entries, 2u);  // the store and its lock file
}

}  // namespace
