// The save tool: dump, set and delete through the store, and its usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "persistence/disk_file_interface.h"
#include "persistence/save_file_format.h"
#include "persistence/save_tool.h"
#include "tests/support/test_support.h"

using persistence::SaveToolMain;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts from its own empty
// store.bin. The constructor body may call File() because temp, a member, is already built by
// then.
class SaveToolTest : public ::testing::Test {
 protected:
  // The tool edits existing save files only; an empty file is an empty store.
  SaveToolTest() { std::ofstream(File(), std::ios::binary).flush(); }
  // Both streams are emptied first, so after a series of calls out and err hold the text of the
  // last one alone, which lets tests compare the whole output.
  int Run(std::vector<std::string> args) {
    out.str({});
    err.str({});
    return SaveToolMain(args, out, err);
  }
  std::string File() const { return (temp.Path() / "store.bin").string(); }

  testing_support::TempDir temp;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SaveToolTest, SetThenDumpListsEveryTypeInFileOrder) {
  // int 7 is set twice, to -5 and then 6, and must come out as one line with 6. The string goes in
  // first yet is listed last: the dump groups by type, not by order of setting. Several values sit
  // at their type's limit, such as 4294967295 for uint.
  const std::vector<std::vector<std::string>> sets = {
      {"string", "2", "h\xc3\xa9 \"q\"\n"}, {"int", "7", "-5"},   {"uint", "1", "4294967295"},
      {"long", "3", "-9223372036854775808"}, {"ulong", "0", "18446744073709551615"},
      {"float", "4", "0.1"},                 {"double", "4", "0.1"}, {"float", "5", "-inf"},
      {"double", "6", "nan"},                {"int", "7", "6"},
  };
  for (const auto& s : sets) {
    ASSERT_EQ(Run({"set", File(), s[0], s[1], s[2]}), 0) << err.str();
  }
  ASSERT_EQ(Run({"dump", File()}), 0) << err.str();
  // The quotes and the newline inside the string come out escaped, which keeps the entry on one
  // line, while the two UTF-8 bytes of the accented letter pass through unchanged.
  EXPECT_EQ(out.str(),
            "int 7 6\n"
            "uint 1 4294967295\n"
            "long 3 -9223372036854775808\n"
            "ulong 0 18446744073709551615\n"
            "float 4 0.1\n"
            "float 5 -inf\n"
            "double 4 0.1\n"
            "double 6 nan\n"
            "string 2 \"h\xc3\xa9 \\\"q\\\"\\n\"\n");
}

// 3.4028235e38 is the largest finite float, and 0.30000000000000004 needs all 17 significant
// digits, since fewer would read back as a different double.
TEST_F(SaveToolTest, DumpedFloatsReadBackExactly) {
  ASSERT_EQ(Run({"set", File(), "float", "1", "3.4028235e38"}), 0);
  ASSERT_EQ(Run({"set", File(), "double", "1", "0.30000000000000004"}), 0);
  ASSERT_EQ(Run({"dump", File()}), 0);
  EXPECT_EQ(out.str(), "float 1 3.4028235e+38\ndouble 1 0.30000000000000004\n");
}

TEST_F(SaveToolTest, DeleteRemovesTheEntryAndAMissingIdIsNoError) {
  ASSERT_EQ(Run({"set", File(), "long", "9", "1"}), 0);
  ASSERT_EQ(Run({"set", File(), "long", "8", "2"}), 0);
  ASSERT_EQ(Run({"delete", File(), "long", "9"}), 0);
  ASSERT_EQ(Run({"delete", File(), "string", "9"}), 0);
  ASSERT_EQ(Run({"dump", File()}), 0);
  EXPECT_EQ(out.str(), "long 8 2\n");
}

TEST_F(SaveToolTest, BadArgumentsExitWithTwoAndOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  // The numbers lie just outside their ranges: id 65536 is one past 16 bits, 2147483648 one past
  // the largest int.
  const std::vector<Case> cases = {
      {{}, "usage"},
      {{"list", "f"}, "unknown command"},
      {{"set", "f", "short", "1", "2"}, "unknown type 'short'"},
      {{"set", "f", "int", "65536", "2"}, "id '65536'"},
      {{"delete", "f", "int", "-1"}, "id '-1'"},
      {{"set", "f", "int", "1", "2147483648"}, "value '2147483648' is not a valid int"},
      {{"set", "f", "uint", "1", "-1"}, "not a valid uint"},
      {{"set", "f", "float", "1", "1e39"}, "not a valid float"},
      {{"set", "f", "double", "1", "0.5x"}, "not a valid double"},
      {{"set", "f", "int", "1"}, "usage"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.fragment;
    const std::string line = err.str();
    EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  }
  // The relative path f was named in most cases, so a refused command must not have created it.
  EXPECT_FALSE(std::filesystem::exists("f"));
}

TEST_F(SaveToolTest, DumpOfABrokenFileFailsAndLeavesItInPlace) {
  // The explicit length 3 keeps the zero byte, which would otherwise end the literal. After twelve
  // zeros, 01 00 announces one text and 09 at offset 14 its length, with nothing following.
  std::ofstream(File(), std::ios::binary) << std::string(12, '\0') << std::string("\x01\x00\x09", 3);
  // An unreadable file exits with 1, unlike the 2 for bad arguments.
  EXPECT_EQ(Run({"dump", File()}), 1);
  EXPECT_NE(err.str().find("stops making sense at byte 14 of 15: text 0 of 1 is 9 bytes long and 0 remain"),
            std::string::npos)
      << err.str();
  EXPECT_TRUE(std::filesystem::exists(File()));
}

}  // namespace
