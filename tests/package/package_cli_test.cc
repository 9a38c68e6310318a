// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli pack, pack-set and unpack.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_test_support.h"
#include "tests/package/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::RunCli;
using package_test::LayoutText;
using testing_support::TempDir;

// Runs the command line tool on small layouts and checks its exit status, its two output streams
// and the files it leaves. Packages are made by the tool's own pack and pack-set, then given to
// unpack or info, so a fault in packing also shows up in the later steps. The wording and JSON are
// compared literally, which makes these tests the place to update when a message changes.
// Successful runs exit with 0 and refused ones with 1.
TEST(PackageCli, PackUnpackAndKeptFilesInWordsAndJson) {
  TempDir dir;
  dir.Write("a.usd", LayoutText({"HdThumbnail=R\\t.jpg"}));
  dir.Write("R/t.jpg", "T");
  const std::string package = (dir.host() / "p.fdp").string();
  const std::string out = (dir.host() / "out").string();
  auto packed = RunCli({"pack", package, (dir.host() / "a.usd").string()});
  ASSERT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(packed.out, "packed 1 layout into " + package + "\n");

  // The destination must exist before unpacking; the next test shows the refusal when it does not.
  fs::create_directory(out);
  auto first = RunCli({"unpack", "--json", package, out});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "{\"path\":\"" + package + "\",\"destination\":\"" + out +
                           "\",\"warning\":0,\"kept_existing\":false}\n");
  // The folder R comes from the name in the layout and is created below the destination.
  EXPECT_EQ(dir.Read("out/R/t.jpg"), "T");

  // The second unpack meets R/t.jpg already in place. That is a warning and not a failure: the
  // status stays 0 and the warning goes to the error stream, so the normal output can still be
  // read by a script.
  auto again = RunCli({"unpack", package, out});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "unpacked " + package + " into " + out + "\n");  // results only
  EXPECT_NE(again.err.find("warning 7100"), std::string::npos) << again.err;

  // The package exists now: packing again is refused with its code.
  auto refused = RunCli({"pack", "--json", package, (dir.host() / "a.usd").string()});
  EXPECT_EQ(refused.status, 1);
  // With --json the error is reported on the normal output, where the plain form uses the error
  // stream.
  EXPECT_NE(refused.out.find("\"error\":7000"), std::string::npos) << refused.out;
}

TEST(PackageCli, PackSetAndAMissingDestination) {
  TempDir dir;
  dir.Write("set.usm", "[HEADER]\r\nHdRevision=1.00\r\nHdClassification=00.01\r\nHdCapability=1\r\n"
                       "HdCount=1\r\nHdFilename=a.usd\r\n");
  dir.Write("a.usd", LayoutText({}));
  const std::string package = (dir.host() / "s.fdp").string();
  auto packed = RunCli({"pack-set", "--json", package, (dir.host() / "set.usm").string()});
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  // No folder is created on the user's behalf: a destination that does not exist ends in error
  // 7010.
  auto missing = RunCli({"unpack", package, (dir.host() / "nowhere").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("error 7010"), std::string::npos) << missing.err;
}

TEST(PackageCli, InfoListsKindSetLayoutsAndEveryPackedFile) {
  TempDir dir;
  // Title, classification and capability have distinct values, and there is no comment or camera
  // thumbnail, so the JSON below shows both filled and empty fields.
  dir.Write("set.usm", "[HEADER]\r\nHdRevision=1.00\r\nHdTitle=S\r\nHdClassification=01.02\r\nHdCapability=4\r\n"
                       "HdCount=1\r\nHdFilename=a.usd\r\n");
  dir.Write("a.usd", LayoutText({"HdThumbnail=R\\t.jpg"}, {package_test::Picture("R\\p.jpg")}));
  dir.Write("R/t.jpg", "T");
  dir.Write("R/p.jpg", "PP");
  const std::string package = (dir.host() / "s.fdp").string();
  ASSERT_EQ(RunCli({"pack-set", package, (dir.host() / "set.usm").string()}).status, 0);
  auto info = RunCli({"info", "--json", package});
  ASSERT_EQ(info.status, 0) << info.err;
  // Looks for fragments, so fields not named here may change freely. The set document is itself a
  // packed file: it appears with type 7 and accounts for the one attachment. Folder and name are
  // reported apart, R\t.jpg as R and t.jpg.
  for (const char* part : {"\"kind\":\"package\"", "\"package_kind\":1",
                           "\"set\":{\"name\":\"set.usm\",\"title\":\"S\",\"comment\":\"\","
                           "\"classification\":{\"major\":1,\"minor\":2},\"capability\":4,\"count\":1,"
                           "\"camera_thumbnail\":\"\"}",
                           "\"counts\":{\"attachments\":1,\"thumbnails\":1,\"pictures\":1}",
                           "{\"type\":3,\"sub\":0,\"folder\":\"R\",\"name\":\"t.jpg\"",
                           "{\"type\":4,\"sub\":0,\"folder\":\"R\",\"name\":\"p.jpg\"",
                           "{\"type\":7,\"sub\":0,\"folder\":\"\",\"name\":\"set.usm\""}) {
    EXPECT_NE(info.out.find(part), std::string::npos) << part << "\n" << info.out;
  }
  EXPECT_EQ(info.out.find("\"type\":6"), std::string::npos);
  EXPECT_EQ(info.out.find("\"objects\":["), std::string::npos);
}

}  // namespace

// A failed read or unpack says which kind of trouble it was: a damaged package
// or one that climbs out of the destination must not read as a disk failure,
// nor as a malformed layout the user could go and mend.
TEST(PackageCli, FailuresSayWhatWentWrongAndLeaveNothing) {
  TempDir dir;
  // Seen from in, the thumbnail is X/t.jpg, so packing succeeds. Unpacked into out, the same name
  // would lead to X beside out, which has to be refused.
  dir.Write("in/a.usd", LayoutText({"HdThumbnail=..\\X\\t.jpg"}));
  dir.Write("X/t.jpg", "T");
  const std::string climbing = (dir.host() / "climb.fdp").string();
  ASSERT_EQ(RunCli({"pack", climbing, (dir.host() / "in" / "a.usd").string()}).status, 0);
  std::string bytes = dir.Read("climb.fdp");
  // Half of the bytes keep a valid start, so the file is recognised as a package and fails later
  // for being incomplete.
  dir.Write("cut.fdp", bytes.substr(0, bytes.size() / 2));
  const std::string cut = (dir.host() / "cut.fdp").string();
  const std::string out = (dir.host() / "out").string();
  fs::create_directory(out);
  dir.Write("Fr\xC3\xBChling.usd", LayoutText({}));  // 12 letters, 13 bytes
  dir.Write("gone.usd", LayoutText({}, {package_test::Picture("G\\p.jpg")}));
  // Both pictures would be stored as p.jpg because the folder is not part of the stored name.
  // Their contents differ, so one cannot stand for the other.
  dir.Write("x1.usd", LayoutText({}, {package_test::Picture("A\\p.jpg")}));
  dir.Write("x2.usd", LayoutText({}, {package_test::Picture("B\\p.jpg")}));
  dir.Write("A/p.jpg", "1");
  dir.Write("B/p.jpg", "2");
  // The upper-case extension checks that a set is recognised whatever the case of its ending.
  dir.Write("s.USM", "[HEADER]\r\nHdRevision=1.00\r\nHdClassification=00.01\r\nHdCapability=1\r\n"
                     "HdCount=0\r\n");
  // Shared by all the pack cases. It must stay absent throughout, since an existing output would
  // be refused with error 7000 and hide the failure under test.
  const std::string never_written = (dir.host() / "long.fdp").string();

  struct Case {
    std::vector<std::string> args;
    const char* code;
    std::string words;
  } cases[] = {
      {{"unpack", climbing, out}, "error 6001", "outside the destination folder"},
      {{"unpack", cut, out}, "error 6002", "cannot be read in full"},
      {{"info", cut}, "error 6002", "cut short"},
      {{"pack", never_written, (dir.host() / "Fr\xC3\xBChling.usd").string()}, "error 7018",
       "the name \"Fr\xC3\xBChling.usd\" of " + (dir.host() / "Fr\xC3\xBChling.usd").string() +
           " is longer than 12 bytes"},
      // Two layouts name different pictures of one name: both are named.
      {{"pack", never_written, (dir.host() / "x1.usd").string(), (dir.host() / "x2.usd").string()},
       "error 7015",
       (dir.host() / "A" / "p.jpg").string() + " (named by " + (dir.host() / "x1.usd").string() +
           ") and " + (dir.host() / "B" / "p.jpg").string() + " (named by " +
           (dir.host() / "x2.usd").string() + ") would both be stored as \"p.jpg\""},
      {{"pack", never_written, (dir.host() / "s.USM").string()}, "error 6000",
       "a layout set (.usm) is packed with pack-set"},
      {{"pack-set", never_written, (dir.host() / "gone.usd").string()}, "error 7014",
       "layouts (.usd) are packed with pack"},
      // The second layout names a picture that is not there: say which.
      {{"pack", never_written, (dir.host() / "in" / "a.usd").string(),
        (dir.host() / "gone.usd").string()},
       "error 7009",
       "the related file \"G\\p.jpg\" of " + (dir.host() / "gone.usd").string() +
           " does not exist (looked for as " + (dir.host() / "G" / "p.jpg").string() + ")"},
  };
  // Code and words are both required on the error stream. The destination is checked after each
  // run, so a partly unpacked package is blamed on the case that caused it.
  for (const Case& c : cases) {
    auto result = RunCli(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0] << " " << c.args[1];
    EXPECT_NE(result.err.find(c.code), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(out)) << result.err;
  }
  EXPECT_FALSE(fs::exists(never_written));
}
