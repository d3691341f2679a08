// The file helper of the save and load commands: a write replaces the whole
// file or leaves it as it was, with no temporary file behind; a read refuses
// a file larger than its caller takes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "ui/WholeFile.h"

namespace {

class WholeFile : public ::testing::Test {
 protected:
  WholeFile() {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    folder_ = std::filesystem::path(folder) / L"zemi-whole-file-test";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~WholeFile() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static std::string Contents(const std::filesystem::path& path) {
    std::string bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return "<missing>";
    char chunk[256];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
  }

  std::filesystem::path folder_;
};

TEST_F(WholeFile, AWriteReplacesTheWholeFileOrLeavesItAsItWas) {
  const std::filesystem::path path = folder_ / L"settings.zemi";
  ASSERT_EQ(WriteWholeFile(path.wstring(), "a longer first version\n"), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(WriteWholeFile(path.wstring(), "short\n"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(Contents(path), "short\n");

  // A folder where the file should go cannot be replaced: it stays, and the
  // text written beside it is gone again.
  const std::filesystem::path taken = folder_ / L"taken";
  std::filesystem::create_directory(taken);
  EXPECT_NE(WriteWholeFile(taken.wstring(), "text"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(std::filesystem::is_directory(taken));

  EXPECT_EQ(WriteWholeFile((folder_ / L"missing" / L"report.txt").wstring(), "text"),
            static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(std::filesystem::exists(taken.wstring() + L".tmp"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 2);
}

TEST_F(WholeFile, AReadTakesTheWholeFileAndRefusesOneLargerThanAsked) {
  const std::filesystem::path path = folder_ / L"settings.zemi";
  const std::string text("zemi-settings 1\n\0tail", 21);
  ASSERT_EQ(WriteWholeFile(path.wstring(), text), static_cast<DWORD>(ERROR_SUCCESS));
  std::string read = "before";
  EXPECT_EQ(ReadWholeFile(path.wstring(), text.size(), &read), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(read, text);
  read = "before";
  EXPECT_EQ(ReadWholeFile(path.wstring(), text.size() - 1, &read), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  EXPECT_EQ(read, "before");
  EXPECT_EQ(ReadWholeFile((folder_ / L"none.zemi").wstring(), 100, &read), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
