// Every test process writes its scratch files into a folder of its own, made when the process
// starts and removed when it ends, so that two runs of the suite on one machine (or two tests of
// one run) never write the same file. testing::TempDir() names that folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class RunFolder : public testing::Environment {
  public:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::path(testing::TempDir()) / "homeward-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;  // the shared folder, as before
        folder_ = pattern;
        ::setenv("TEST_TMPDIR", (folder_ + "/").c_str(), 1);
    }
    void TearDown() override {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

  private:
    std::string folder_;
};

testing::Environment* const runFolder = testing::AddGlobalTestEnvironment(new RunFolder);

}  // namespace
