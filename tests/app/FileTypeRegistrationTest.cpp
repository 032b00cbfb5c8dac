// The registration switches of the real program, installed into a private
// prefix and run in a private desktop without a display; the freedesktop
// tools judge the result.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "helpers/DesktopSandbox.h"
#include "helpers/Judges.h"

namespace fs = std::filesystem;
using cvp::test::DesktopSandbox;
using cvp::test::HaveTool;
using cvp::test::IniFileExtension;
using cvp::test::ReadFile;

namespace {

constexpr char kType[] = "application/x-cvPreview";
constexpr char kEntry[] = "cvpreview-filetypes.desktop";
const std::string kPackagePath = "/mime/packages/cvpreview-filetypes.xml";
const std::string kEntryPath = std::string("/applications/") + kEntry;

class FileTypeRegistration : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef CVP_WITH_GUI
        GTEST_SKIP() << "this build has no viewer";
#endif
        for (const char* tool : {"update-mime-database", "update-desktop-database", "xdg-mime",
                                 "mimetype", "desktop-file-validate"})
            if (!HaveTool(tool))
                CVP_MISSING_JUDGE() << tool << " is not installed (scripts/install-deps.sh)";
        std::string log;
        prefix = box.File("prefix");
        ASSERT_TRUE(cvp::test::InstallInto(prefix, &log)) << log;
        exe = prefix + "/bin/cvpreview";
    }

    // The switches report nothing and always succeed.
    void Switches(const std::vector<std::string>& args, const std::string& program = {}) {
        std::vector<std::string> argv = {program.empty() ? exe : program};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto run = box.Run(argv);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }

    // A switch that cannot do its work says where and why, and fails.
    void Fails(const std::vector<std::string>& args, const std::string& err) {
        std::vector<std::string> argv = {exe};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto run = box.Run(argv);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, err);
    }

    std::string TypeOf(const std::string& name) {
        return box.FileType(box.Write(name, "REPORT  PAGE 1\n"));
    }

    void ExpectValidEntry(const std::string& path) {
        const auto run = box.Run({"desktop-file-validate", path});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out + run.err, "");
    }

    DesktopSandbox box;
    std::string prefix, exe;
};

// Globs the MIME database gives our type, as update-mime-database read them.
std::set<std::string> DatabaseGlobs(const std::string& mimeFolder) {
    std::set<std::string> globs;
    std::istringstream in(ReadFile(mimeFolder + "/globs2"));
    const std::string marker = std::string(":") + kType + ":";
    for (std::string line; std::getline(in, line);)
        if (size_t at = line.find(marker); at != std::string::npos)
            globs.insert(line.substr(at + marker.size()));
    return globs;
}

using Snapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

Snapshot TakeSnapshot(const std::vector<std::string>& folders) {
    Snapshot files;
    for (const auto& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[entry.path().string()] = {ReadFile(entry.path().string()),
                                                entry.last_write_time()};
    return files;
}

TEST_F(FileTypeRegistration, UserRegistrationIsWhatTheDesktopAnswers) {
    Switches({"/A=.prv;.lst"});
    EXPECT_EQ(TypeOf("x.prv"), kType);
    EXPECT_EQ(TypeOf("Y.LST"), kType);  // globs match whatever the letter case
    EXPECT_NE(TypeOf("x.txt"), kType);
    EXPECT_EQ(box.DefaultHandler(kType), kEntry);
    ExpectValidEntry(box.Data() + kEntryPath);
    EXPECT_EQ(IniFileExtension(box.Config() + "/Corvane/cvPreview.ini"), ".prv;.lst;");
    // Nothing of the machine scope.
    EXPECT_FALSE(fs::exists(prefix + "/share/mime"));
    EXPECT_FALSE(fs::exists(box.MachineConfig() + "/Corvane"));
}

// The settings file also holds the history's pass phrase, if the user set one:
// the rewrite that records the extensions leaves it the owner's alone.
TEST_F(FileTypeRegistration, ASettingsFileWithThePassPhraseIsKeptPrivate) {
    const std::string ini = box.Config() + "/Corvane/cvPreview.ini";
    fs::create_directories(box.Config() + "/Corvane");
    { std::ofstream(ini) << "[Settings]\nHistoryPassPhrase=Ledger-Phrase-99\n"; }
    ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
    Switches({"/A=.prv"});
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(IniFileExtension(ini), ".prv;");
    EXPECT_NE(ReadFile(ini).find("HistoryPassPhrase=Ledger-Phrase-99"), std::string::npos);
}

TEST_F(FileTypeRegistration, ItemsAreNamesNeverPatterns) {
    Switches({"/A=\"*.aaa\";*.bbb;ccc;;.<&>;.d/d;.e*e;.f?;.g[h];.i\\j;.k\x01l;.;*"});
    EXPECT_EQ(DatabaseGlobs(box.Data() + "/mime"),
              (std::set<std::string>{"*.aaa", "*.bbb", "*.ccc", "*.<&>"}));
    // Without its dot an item still means the extension, not every name
    // that ends in those letters; it is recorded as it was given.
    EXPECT_EQ(TypeOf("x.ccc"), kType);
    EXPECT_NE(TypeOf("xccc"), kType);
    EXPECT_EQ(TypeOf("x.<&>"), kType);
    EXPECT_EQ(IniFileExtension(box.Config() + "/Corvane/cvPreview.ini"), ".aaa;.bbb;ccc;.<&>;");
}

TEST_F(FileTypeRegistration, RegisteringAgainChangesNothing) {
    Switches({"/A=.prv;.lst"});
    const Snapshot before = TakeSnapshot({box.Data(), box.Config()});
    ASSERT_FALSE(before.empty());
    Switches({"/A=.lst;.prv", "/a=*.prv"});
    EXPECT_TRUE(TakeSnapshot({box.Data(), box.Config()}) == before);
    // A whole item counts, not a tail of a longer one.
    Switches({"/A=.st"});
    EXPECT_EQ(IniFileExtension(box.Config() + "/Corvane/cvPreview.ini"), ".prv;.lst;.st;");
}

TEST_F(FileTypeRegistration, RemovalTakesOnlyWhatTheProgramWrote) {
    const std::string other =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-other\"><glob pattern=\"*.oth\"/></mime-type>\n"
        "  <mime-type type=\"application/x-cvPreview\"><glob pattern=\"*.zzz\"/></mime-type>\n"
        "</mime-info>\n";
    fs::create_directories(box.Data() + "/mime/packages");
    const std::string otherPath = box.Write("data/mime/packages/other.xml", other);
    Switches({"/A=.prv"});
    ASSERT_EQ(TypeOf("x.prv"), kType);
    ASSERT_EQ(TypeOf("x.oth"), "application/x-other");

    Switches({"/X"});
    EXPECT_FALSE(fs::exists(box.Data() + kPackagePath));
    EXPECT_FALSE(fs::exists(box.Data() + kEntryPath));
    EXPECT_NE(TypeOf("x.prv"), kType);
    EXPECT_NE(box.DefaultHandler(kType), kEntry);
    EXPECT_EQ(ReadFile(otherPath), other);
    EXPECT_EQ(TypeOf("x.oth"), "application/x-other");
    EXPECT_EQ(TypeOf("x.zzz"), kType);
    // The package's own entry is not a registration.
    EXPECT_TRUE(fs::exists(prefix + "/share/applications/com.corvane.cvpreview.desktop"));
    EXPECT_EQ(IniFileExtension(box.Config() + "/Corvane/cvPreview.ini"), ".prv;");

    // The switches run in their order.
    Switches({"/A=.prv", "/X"});
    EXPECT_NE(TypeOf("x.prv"), kType);
    Switches({"/X", "/A=.prv"});
    EXPECT_EQ(TypeOf("x.prv"), kType);
}

TEST_F(FileTypeRegistration, MachineScopeIsTheShareFolderOfTheInstallPrefix) {
    Switches({"/R=.prv"});
    const std::string share = prefix + "/share";
    EXPECT_TRUE(fs::exists(share + kPackagePath));
    ExpectValidEntry(share + kEntryPath);
    EXPECT_EQ(DatabaseGlobs(share + "/mime"), std::set<std::string>{"*.prv"});
    EXPECT_NE(ReadFile(share + "/applications/mimeinfo.cache")
                  .find(std::string(kType) + "=" + kEntry + ";"),
              std::string::npos);
    EXPECT_EQ(IniFileExtension(box.MachineConfig() + "/Corvane/cvPreview.ini"), ".prv;");
    EXPECT_FALSE(fs::exists(box.Data() + "/mime"));
    EXPECT_FALSE(fs::exists(box.Config() + "/Corvane"));

    Switches({"/A=.lst"});
    Switches({"/X"});
    for (const std::string& folder : {share, box.Data()}) {
        EXPECT_FALSE(fs::exists(folder + kPackagePath)) << folder;
        EXPECT_FALSE(fs::exists(folder + kEntryPath)) << folder;
    }
    EXPECT_TRUE(fs::exists(share + "/applications/com.corvane.cvpreview.desktop"));
    EXPECT_TRUE(fs::exists(share + "/icons/hicolor/48x48/apps/cvpreview.png"));
}

TEST_F(FileTypeRegistration, MachineRegistrationThatCannotWriteLeavesNothing) {
    // Root may write anywhere, so a file where a folder belongs stops the
    // handler's entry after the MIME package could have been written.
    const std::string share = prefix + "/share";
    fs::remove_all(share + "/applications");
    box.Write("prefix/share/applications", "");
    // Each item's step fails alone, and says so.
    Fails({"/R=.prv;.lst"}, "cvpreview: " + share +
                                "/applications: not a folder\n"
                                "cvpreview: " +
                                share + "/applications: not a folder\n");
    EXPECT_FALSE(fs::exists(share + "/mime"));
    EXPECT_FALSE(fs::exists(box.MachineConfig() + "/Corvane"));

    if (::geteuid() != 0) {
        fs::remove(share + "/applications");
        ASSERT_EQ(::chmod(share.c_str(), 0555), 0);
        Fails({"/R=.prv"},
              "cvpreview: " + share + "/mime: cannot create the folder: Permission denied\n");
        ::chmod(share.c_str(), 0755);
        EXPECT_FALSE(fs::exists(share + "/mime"));
        EXPECT_FALSE(fs::exists(share + "/applications"));
        EXPECT_FALSE(fs::exists(box.MachineConfig() + "/Corvane"));
    }
}

TEST_F(FileTypeRegistration, AUserDataFolderThatCannotBeWrittenIsSaidAndFails) {
    // XDG_DATA_HOME names a file.
    fs::remove_all(box.Data());
    box.Write("data", "");
    Fails({"/A=.prv"}, "cvpreview: " + box.Data() + ": not a folder\n");
    EXPECT_EQ(IniFileExtension(box.Config() + "/Corvane/cvPreview.ini"), "");
    fs::remove(box.Data());
    fs::create_directories(box.Data());

    // A read-only data folder: a read-only file system stops root too.
    Switches({"/A=.prv"});
    const std::string package = box.Data() + kPackagePath;
    ASSERT_TRUE(fs::exists(package));
    const bool readOnly = ::mount("tmpfs", box.Data().c_str(), "tmpfs", MS_RDONLY, nullptr) == 0;
    if (!readOnly && ::geteuid() == 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    if (readOnly) {
        Fails({"/A=.lst"}, "cvpreview: " + box.Data() +
                               "/mime: cannot create the folder: Read-only file system\n");
        ::umount2(box.Data().c_str(), MNT_DETACH);
        // Now the registration is there and cannot be removed.
        ASSERT_EQ(::mount(box.Data().c_str(), box.Data().c_str(), nullptr, MS_BIND, nullptr), 0);
        ASSERT_EQ(::mount(nullptr, box.Data().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr),
                  0);
        Fails({"/X"}, "cvpreview: " + package + ": Read-only file system\n");
        ::umount2(box.Data().c_str(), MNT_DETACH);
    } else {
        ASSERT_EQ(::chmod((box.Data() + "/mime/packages").c_str(), 0555), 0);
        Fails({"/X"}, "cvpreview: " + package + ": Permission denied\n");
        ::chmod((box.Data() + "/mime/packages").c_str(), 0755);
    }
    EXPECT_TRUE(fs::exists(package));  // a failed removal leaves it whole
    EXPECT_EQ(TypeOf("x.prv"), kType);
}

TEST_F(FileTypeRegistration, ProgramPathsThatNeedQuoting) {
    // Each copy of the program registers itself; the entry must start
    // exactly that file with the document as its one argument.
    const std::string awkward = box.File("Corvane \"Pre\" $HOME `id` back\\slash 'q'");
    fs::copy(prefix, awkward, fs::copy_options::recursive);
    const std::string program = awkward + "/bin/cvpreview";
    Switches({"/A=.prv"}, program);
    const std::string entry = box.Data() + kEntryPath;
    ExpectValidEntry(entry);

    if (HaveTool("gio")) {
        const std::string argsFile = box.File("args");
        std::ofstream(program, std::ios::trunc)
            << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << argsFile << ".tmp'\nmv '"
            << argsFile << ".tmp' '" << argsFile << "'\n";
        fs::permissions(program,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        const std::string report = box.Write("my report.prv", "REPORT\n");
        const auto launch = box.Run({"gio", "launch", entry, report});
        ASSERT_EQ(launch.exitCode, 0) << launch.err;
        // gio returns once the program is started; wait for what it wrote.
        for (int i = 0; i < 600 && !fs::exists(argsFile); ++i)
            ::usleep(100000);
        EXPECT_EQ(ReadFile(argsFile), program + "\n" + report + "\n");
    }

    // A "%" is written "%%"; GLib's launcher cannot find such a program
    // (it looks the path up before undoing the escape), so only the
    // validator judges this one.
    const std::string percent = box.File("100% sure");
    fs::copy(prefix, percent, fs::copy_options::recursive);
    Switches({"/A=.prv"}, percent + "/bin/cvpreview");
    ExpectValidEntry(entry);
    EXPECT_NE(ReadFile(entry).find("100%% sure"), std::string::npos);
}

}  // namespace
