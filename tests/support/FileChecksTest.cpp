#include "support/FileChecks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "TempDir.h"

using namespace cvp::support;

TEST(FileChecks, DirectoryExists) {
    TempDir dir;
    std::string file = dir.Write("file.txt", "x");
    ASSERT_EQ(::symlink(dir.path().c_str(), (dir.path() + "/link").c_str()), 0);
    EXPECT_TRUE(DirectoryExists("/"));
    EXPECT_TRUE(DirectoryExists(dir.path()));
    EXPECT_TRUE(DirectoryExists(dir.path() + "/"));
    EXPECT_TRUE(DirectoryExists(dir.path() + "/link"));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_FALSE(DirectoryExists(dir.path() + "/missing"));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_FALSE(DirectoryExists("  "));
}

TEST(FileChecks, FileExistsNotDir) {
    TempDir dir;
    std::string file = dir.Write("file.txt", "");
    EXPECT_TRUE(FileExistsNotDir(file));
    EXPECT_TRUE(FileExistsNotDir("/dev/null"));
    EXPECT_FALSE(FileExistsNotDir(dir.path()));
    EXPECT_FALSE(FileExistsNotDir(file + "/"));
    EXPECT_FALSE(FileExistsNotDir(dir.path() + "/missing"));
    EXPECT_FALSE(FileExistsNotDir(""));
}

TEST(FileChecks, FolderOfPathKeepsTheSlash) {
    EXPECT_EQ(FolderOfPath("/opt/corvane/bin/cvpreview"), "/opt/corvane/bin/");
    EXPECT_EQ(FolderOfPath("/cvpreview"), "/");
    EXPECT_EQ(FolderOfPath("cvpreview"), "");
    EXPECT_EQ(FolderOfPath(""), "");
}

TEST(FileChecks, ApplicationFolderHoldsThisProgram) {
    std::string folder = ApplicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(FileExistsNotDir(folder + "test_support"));
    EXPECT_EQ(ExecutablePath(), folder + "test_support");
}
