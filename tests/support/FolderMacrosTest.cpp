#include "support/FolderMacros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "support/SpecialFolders.h"

extern char** environ;

using namespace cvp::support;

namespace {

// Set before main so that the process-wide table, built on first use, sees it.
const bool kTestVariableSet = ::setenv("CVP_MACRO_TEST", " a=b ", 1) == 0;

std::string FakeFolder(int id) {
    static const std::map<int, std::string> folders = {
        {5, "/home/u/Documents"}, {40, "/home/u"}, {26, "/home/u/.config"}};
    auto found = folders.find(id);
    return found == folders.end() ? std::string() : found->second;
}

std::vector<std::string> TestTable(std::vector<std::string> environment) {
    return BuildFolderMacroTable(environment, FakeFolder, "/var/tmp");
}

bool Contains(const std::vector<std::string>& table, const std::string& entry) {
    return std::find(table.begin(), table.end(), entry) != table.end();
}

}  // namespace

TEST(FolderMacroTable, HoldsVariablesFoldersAndTempDirSorted) {
    std::vector<std::string> table = TestTable(
        {"TEMP=/tmp/u", "EQ=left=right", "EMPTY=", "=C:=C:\\old", "NOVALUE", " SP = v v "});
    EXPECT_TRUE(Contains(table, "TEMP|/tmp/u"));
    EXPECT_TRUE(Contains(table, "EQ|left"));
    EXPECT_TRUE(Contains(table, "EMPTY|"));
    EXPECT_TRUE(Contains(table, "SP|v v"));
    EXPECT_TRUE(Contains(table, "*Personal|/home/u/Documents"));
    EXPECT_TRUE(Contains(table, "*Drives|"));
    EXPECT_TRUE(Contains(table, "*WinSys16Dir|"));
    EXPECT_TRUE(Contains(table, "*TempDir|/var/tmp"));
    EXPECT_EQ(table.size(), 4u + 58u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));  // the C locale is byte order
}

TEST(FolderMacroTable, AsksForEveryFolderIdInOrder) {
    std::vector<int> asked;
    BuildFolderMacroTable(
        {},
        [&](int id) {
            asked.push_back(id);
            return std::string();
        },
        "/tmp");
    const std::vector<int> expected = {29, 26, 48, 59, 47, 30, 35, 25, 46, 31, 43, 53, 54, 23, 22,
                                       24, 45, 55, 61, 49, 3,  33, 0,  16, 17, 6,  20, 34, 1,  32,
                                       28, 13, 39, 14, 69, 19, 18, 5,  4,  27, 38, 2,  40, 8,  56,
                                       10, 64, 66, 65, 67, 9,  11, 7,  21, 36, 37, 37};
    EXPECT_EQ(asked, expected);
}

TEST(FolderMacroTable, TakesOnlyTheFirstEnvironmentBytes) {
    // 4000 bytes plus its NUL fit; the next entry would end beyond byte 4096 and is
    // dropped with everything after it.
    std::string big = "BIG=" + std::string(3996, 'x');
    std::string fits = "FITS=" + std::string(89, 'y');  // ends exactly at byte 4096
    std::vector<std::string> table = TestTable({big, fits, "LATE=1"});
    EXPECT_TRUE(Contains(table, "BIG|" + std::string(3996, 'x')));
    EXPECT_TRUE(Contains(table, "FITS|" + std::string(89, 'y')));
    EXPECT_FALSE(Contains(table, "LATE|1"));

    table = TestTable({big, fits + "y", "LATE=1"});
    EXPECT_EQ(table.size(), 1u + 58u);
}

TEST(ExpandFolderMacros, ReplacesKnownMacrosInAnyLetterCase) {
    std::vector<std::string> table =
        TestTable({"TEMP=/tmp/u", "EQ=left=right", "B=%A%", "A=x", "Y=%Z%", "Z=z"});
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"%*Personal%", "/home/u/Documents"},
        {"%*PERSONAL%/Reports", "/home/u/Documents/Reports"},
        {"%*personal%/Reports", "/home/u/Documents/Reports"},
        {"%TEMP%\\file.txt", "/tmp/u\\file.txt"},
        {"%temp%+%Temp%", "/tmp/u+/tmp/u"},
        {"%EQ%", "left"},
        {"%*TempDir%/x", "/var/tmp/x"},
        {"%*Drives%x", "x"},
        {"no macro here", "no macro here"},
        {"%NOSUCHMACRO%/x", "%NOSUCHMACRO%/x"},
        {"100% sure, 5%", "100% sure, 5%"},
        {"%%TEMP%%", "%/tmp/u%"},
        {"%*Personal", "%*Personal"},
        {"", ""},
        // Each entry is tried once in table order: a value holding a macro is
        // expanded only by entries that come later.
        {"%B%", "%A%"},
        {"%Y%", "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandFolderMacros(c.text, table), c.expected) << c.text;
}

TEST(ExpandFolderMacros, ProcessTableUsesEnvironmentAndFolders) {
    ASSERT_TRUE(kTestVariableSet);
    std::string personal = GetFolderPath(csidl::Personal);
    ASSERT_FALSE(personal.empty());
    EXPECT_EQ(ExpandFolderMacros("plain text"), "plain text");
    EXPECT_EQ(ExpandFolderMacros("%*Personal%"), personal);
    EXPECT_EQ(ExpandFolderMacros("%*PERSONAL%/Corvane"), personal + "/Corvane");
    // The variable counts only when it ends within the first environment bytes.
    size_t used = 0;
    for (char** entry = environ; *entry; ++entry) {
        used += std::strlen(*entry) + 1;
        if (std::strncmp(*entry, "CVP_MACRO_TEST=", 15) == 0)
            break;
    }
    EXPECT_EQ(ExpandFolderMacros("%cvp_macro_test%/x"),
              used <= kEnvironmentByteLimit ? "a/x" : "%cvp_macro_test%/x");
    EXPECT_EQ(ExpandFolderMacros("%*TempDir%"), SystemTempPath());
    EXPECT_EQ(&FolderMacroTable(), &FolderMacroTable());
    EXPECT_TRUE(std::any_of(FolderMacroTable().begin(), FolderMacroTable().end(),
                            [](const std::string& e) { return e.rfind("*Profile|", 0) == 0; }));
}
