/*
 * Checks how a private folder takes the place of an unusable XDG_RUNTIME_DIR for as long as one
 * object lives. The environment belongs to the whole process, so the fixture saves the variable
 * before each test and restores it afterwards.
 */
#include "app/runtime_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

namespace {

// Puts the variable back as it was, whatever a case did to it.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  RuntimeFolderTest() {
    if (const char* d = std::getenv("XDG_RUNTIME_DIR")) saved = d;
  }
  ~RuntimeFolderTest() override {
    if (saved) ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }
  // Empty when the variable was not set, which is different from set to an empty string; the
  // destructor needs to tell these apart.
  std::optional<std::string> saved;
};

TEST_F(RuntimeFolderTest, AnUnsetOrMissingFolderIsReplacedByAPrivateOneForTheRun) {
  // The cast gives the null entry the type const char*, which the list needs to deduce its element
  // type.
  for (const char* value : {static_cast<const char*>(nullptr), "", "/no/such/runtime/folder"}) {
    if (value) ::setenv("XDG_RUNTIME_DIR", value, 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    // Declared outside the block so that the path can still be checked after the folder object is
    // gone.
    std::filesystem::path made;
    {
      app::RuntimeFolder folder;
      made = folder.Made();
      ASSERT_FALSE(made.empty()) << (value ? value : "unset");
      ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
      EXPECT_EQ(made, std::getenv("XDG_RUNTIME_DIR"));
      struct stat st {};
      ASSERT_EQ(::stat(made.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u) << "private to the user";
      EXPECT_EQ(st.st_uid, ::getuid());
    }
    EXPECT_FALSE(std::filesystem::exists(made)) << "removed with the run";
  }
}

TEST_F(RuntimeFolderTest, AFolderTheEnvironmentNamesIsKept) {
  // The system's temporary folder surely exists, so it counts as usable. An empty Made means that
  // nothing was created.
  const auto own = std::filesystem::temp_directory_path();
  ::setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
  {
    app::RuntimeFolder folder;
    EXPECT_TRUE(folder.Made().empty());
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), own.string());
  }
  EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), own.string());
}

}  // namespace
