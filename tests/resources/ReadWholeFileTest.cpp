/*
 * Checks that ReadWholeFile returns a file's bytes unchanged, accepts backslash separators, and on
 * a missing file or a folder returns no value and prints "Failed to open <path>". The message goes
 * to standard output, or to standard error once SendFileMessagesToStandardError(true) is set, and
 * ReadWholeFileQuietly prints nothing. Each test works in its own temporary folder holding a "sub"
 * folder, which TearDown removes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "resources/ReadWholeFile.h"

namespace orvane {
namespace {

class ReadWholeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The random seed and test name give each test and run its own folder, so tests never see each
    // other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("orvane-read-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_ / "sub");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& content) {
    const auto path = folder_ / name;
    // Binary mode writes "\r\n" as is; the temporary stream closes at the end of the statement, so
    // the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(ReadWholeFileTest, ReadsEveryByte) {
  // The length is given because the embedded '\0' would otherwise end the string after "a".
  const std::string content("a\0b\r\n\xff", 6);
  const auto bytes = ReadWholeFile(Write("data.bin", content));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
}

TEST_F(ReadWholeFileTest, EmptyFileGivesNoBytes) {
  const auto bytes = ReadWholeFile(Write("empty.bin", ""));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->empty());
}

TEST_F(ReadWholeFileTest, BackslashesSeparateDirectories) {
  Write("sub/file.txt", "xyz");
  // folder_ keeps the platform's separators; only the part after it uses backslashes.
  const std::string path = folder_.string() + "\\sub\\file.txt";
  const auto bytes = ReadWholeFile(path);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 3u);
}

TEST_F(ReadWholeFileTest, MissingFilesAndFoldersPrintOnStandardOutput) {
  // "sub" exists but is a folder, and must fail just as a missing file does.
  for (const std::string& path : {(folder_ / "missing.bin").string(), (folder_ / "sub").string()}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadWholeFile(path).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to open " + path + "\n");
  }
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReadWholeFileQuietly((folder_ / "missing.bin").string()).has_value());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// When the standard output carries data, the message must not end up among it.
TEST_F(ReadWholeFileTest, MissingFilesPrintOnStandardErrorWhenTheOutputIsData) {
  const std::string path = (folder_ / "missing.bin").string();
  SendFileMessagesToStandardError(true);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadWholeFile(path).has_value());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(err, "Failed to open " + path + "\n");
  // The setting outlives this test, so it is turned back off for the tests after it.
  SendFileMessagesToStandardError(false);
}

}  // namespace
}  // namespace orvane
