/*
 * Checks how the platform layer finds its folders: documents, user configuration, temporary files,
 * the running program and its installed data. Each test builds a scratch home or root, sets
 * environment variables or creates folders there, then compares the path returned with the one
 * expected. Two table-driven suites cover the documents and install-data rules, one row per case.
 * The lookup for the running program needs a real process, so the fixture copies this test binary,
 * starts the copy with a report variable set, and reads back the file which the copy writes during
 * static initialization.
 */
#include "platform/Folders.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;

namespace {

// Started as a copy of this test program with this variable set, the program
// writes what InstallDataFolder() finds for the copy into the named file and
// ends before any test runs.
constexpr const char* kInstallDataReport = "VANTOREL_TEST_INSTALL_DATA_REPORT";
// The initializer runs before main(), so a reporting copy never reaches the test runner. In a
// normal run the variable is unset and the only effect is the value false.
[[maybe_unused]] const bool g_reportedInstallData = [] {
    if (const char* report = std::getenv(kInstallDataReport)) {
        const auto folder = platform::InstallDataFolder();
        // "(none)" makes a lookup that found nothing differ from a copy that left no report, which
        // FoundForCopy() returns as "(no report)".
        platform::WriteFileAtomically(report, folder ? folder->string() : "(none)");
        // _Exit skips static destructors and exit handlers, as the rest of the program has not
        // been set up at this point.
        std::_Exit(0);
    }
    return false;
}();

// One row of the documents lookup. A nullopt variable is not set by the test, and a nullopt
// userDirs means that no user-dirs.dirs is written.
struct DocumentsCase {
    const char* name;
    std::optional<std::string> documentsVariable;  // XDG_DOCUMENTS_DIR
    std::optional<std::string> userDirs;           // user-dirs.dirs
    bool userDirsInConfigHome;                     // in $XDG_CONFIG_HOME rather than ~/.config
    std::string expected;                          // "~" stands for the home folder
};

// The rows also fix the precedence: in AbsoluteVariable both sources are given and the variable
// wins. Values that are relative, commented out or badly quoted fall back to ~/Documents. $HOMEDIR
// guards against matching $HOME as a mere prefix, which would turn "$HOMEDIR/Docs" into the home
// path followed by "DIR/Docs".
const DocumentsCase kDocumentsCases[] = {
    {"Fallback", std::nullopt, std::nullopt, false, "~/Documents"},
    {"AbsoluteVariable", "/srv/station/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", false, "/srv/station/docs"},
    {"RelativeVariableIgnored", "docs", std::nullopt, false, "~/Documents"},
    {"UserDirsUnderHome", std::nullopt,
     "# This file is written by xdg-user-dirs-update\n"
     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
     "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n",
     false, "~/Docs"},
    {"UserDirsCrLf", std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\r\n", false, "~/Docs"},
    {"UserDirsAbsolute", std::nullopt, "XDG_DOCUMENTS_DIR=\"/data/Dokumente\"\n", false, "/data/Dokumente"},
    {"UserDirsEscapes", std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", false, "~/My \"Docs\""},
    {"UserDirsHomeItself", std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", false, "~"},
    {"UserDirsInConfigHome", std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n", true, "~/Elsewhere"},
    {"UserDirsCommentedOut", std::nullopt, "# XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", false, "~/Documents"},
    {"UserDirsRelativeIgnored", std::nullopt, "XDG_DOCUMENTS_DIR=\"Docs\"\n", false, "~/Documents"},
    {"UserDirsOtherVariableIgnored", std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOMEDIR/Docs\"\n", false, "~/Documents"},
    {"UserDirsUnclosedQuoteIgnored", std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\n", false, "~/Documents"},
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in its
// messages instead of a dump of the struct.
void PrintTo(const DocumentsCase& c, std::ostream* os) { *os << c.name; }

class FoldersDocuments : public ::testing::TestWithParam<DocumentsCase> {};

TEST_P(FoldersDocuments, FollowsTheUserDirectorySettings) {
    const DocumentsCase& c = GetParam();
    TempHome home;
    TempFolder configHome;
    if (c.documentsVariable) setenv("XDG_DOCUMENTS_DIR", c.documentsVariable->c_str(), 1);
    if (c.userDirs) {
        fs::path config = home.Path() / ".config";
        if (c.userDirsInConfigHome) {
            config = configHome.Path();
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            // The file under ~/.config is not the one in force.
            fs::create_directories(home.Path() / ".config");
            // A decoy: if the lookup read ~/.config despite XDG_CONFIG_HOME, the result would end
            // in "Wrong" and the comparison would fail.
            WriteBytes(home.Path() / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Wrong\"\n");
        }
        fs::create_directories(config);
        WriteBytes(config / "user-dirs.dirs", *c.userDirs);
    }
    // Joined as strings because operator/ with "/Docs" on the right would drop the home folder.
    // "~/Docs" gives home + "/Docs", and "~" gives the home folder without a trailing slash; path
    // comparison sees that difference, so UserDirsHomeItself also requires the slash of "$HOME/"
    // to be gone.
    const fs::path expected =
        c.expected[0] == '~' ? fs::path(home.Path().string() + c.expected.substr(1)) : fs::path(c.expected);
    EXPECT_EQ(platform::DocumentsFolder(), expected);
}

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Folders, FoldersDocuments, ::testing::ValuesIn(kDocumentsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FoldersHome, WithoutHomeVariableTheAccountsHomeIsUsed) {
    TempHome home;
    unsetenv("HOME");
    // The expected home comes from the password database entry of the effective user,
    // independently of the environment.
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(platform::DocumentsFolder(), fs::path(account->pw_dir) / "Documents");
}

TEST(FoldersUserConfig, CreatedForItsOwnerOnly) {
    TempHome home;
    const auto folder = platform::UserConfigFolder();
    const fs::path expected = home.Path() / ".config" / "Vantorel";
    ASSERT_EQ(folder, expected);
    EXPECT_TRUE(fs::is_directory(expected));
    // An exact comparison: any permission bit for group or others fails the test, not just a
    // missing owner bit.
    EXPECT_EQ(fs::status(expected).permissions(), fs::perms::owner_all);
    // A second call finds it.
    EXPECT_EQ(platform::UserConfigFolder(), expected);
}

TEST(FoldersUserConfig, FollowsAnAbsoluteConfigHome) {
    TempHome home;
    TempFolder config;
    // Neither "deeper" nor "config" exists yet, so the call has to create the whole chain of
    // parents.
    setenv("XDG_CONFIG_HOME", (config.Path() / "deeper" / "config").c_str(), 1);
    EXPECT_EQ(platform::UserConfigFolder(), config.Path() / "deeper" / "config" / "Vantorel");
    EXPECT_TRUE(fs::is_directory(config.Path() / "deeper" / "config" / "Vantorel"));

    // A relative value is ignored rather than resolved against the working directory, so the
    // default under the home folder applies again.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(platform::UserConfigFolder(), home.Path() / ".config" / "Vantorel");
}

TEST(FoldersUserConfig, NoFolderWhenItCannotBeMade) {
    TempHome home;
    const fs::path file = home.Path() / "not-a-folder";
    WriteBytes(file, "x");
    // No folder can be created beneath a regular file, whatever the user's rights. The call must
    // then report nullopt and not fall back to ~/.config.
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    EXPECT_EQ(platform::UserConfigFolder(), std::nullopt);
}

TEST(FoldersProgram, ProgramAndTemporaryFolder) {
    EXPECT_EQ(platform::ProgramFile(), fs::canonical("/proc/self/exe"));
    EXPECT_TRUE(platform::ProgramFile().is_absolute());

    TempFolder temporary;
    const char* saved = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards saved is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    EXPECT_EQ(platform::TemporaryFolder(), temporary.Path());
    if (saved) {
        setenv("TMPDIR", savedValue.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// What InstallDataFolder() finds for a copy of this program placed in
// <root>/bin: the running program's own folder decides, wherever the copy is.
class FoldersInstallData : public ::testing::Test {
protected:
    // Runs the copy with the report variable in the environment it inherits, waits for its exit
    // code and returns the text it wrote.
    std::string FoundForCopy() {
        const fs::path report = m_root.Path() / "report";
        // Removes the report of an earlier call, so that a copy which writes nothing cannot pass
        // off the old answer as its own.
        fs::remove(report);
        setenv(kInstallDataReport, report.c_str(), 1);
        const int code = platform::RunProgram({m_program.string()});
        // Programs started later from this process must not inherit the variable, or they would
        // report and exit too.
        unsetenv(kInstallDataReport);
        EXPECT_EQ(code, 0);
        return fs::exists(report) ? ReadBytes(report) : "(no report)";
    }

    void SetUp() override {
        fs::create_directories(m_root.Path() / "bin");
        // A real copy and not a symbolic link, because /proc/self/exe resolves to the file behind
        // a link, which would lead back to the original folder.
        fs::copy_file(platform::ProgramFile(), m_program);
    }

    // Must stay declared before m_program, whose initializer uses its path.
    TempFolder m_root;
    fs::path m_program = m_root.Path() / "bin" / "platform_tests";
};

TEST_F(FoldersInstallData, TheRunningProgramFindsTheShareFolderBesideItsBin) {
    // The same copy is asked twice: with only bin present nothing is found, and creating
    // share/vantorel beside it is enough to change the answer.
    EXPECT_EQ(FoundForCopy(), "(none)");
    fs::create_directories(m_root.Path() / "share" / "vantorel");
    EXPECT_EQ(FoundForCopy(), (m_root.Path() / "share" / "vantorel").string());
}

struct InstallDataCase {
    const char* name;
    const char* program;              // under the temporary root
    std::vector<const char*> folders;  // made under the temporary root
    const char* expected;             // under the temporary root; nullptr for none
    const char* file = nullptr;       // a file made under the temporary root
};

// The expected folder is two levels up from the program file, then down: usr/bin/Vantorel leads to
// usr, and so to usr/share/vantorel.
const InstallDataCase kInstallDataCases[] = {
    {"Installed", "usr/bin/Vantorel", {"usr/share/vantorel"}, "usr/share/vantorel"},
    {"BuildTree", "build/bin/VantorelStationViewer", {"build/share/vantorel", "build/bin"}, "build/share/vantorel"},
    {"NoShareFolder", "usr/bin/Vantorel", {"usr/bin"}, nullptr},
    // The name is the installed one, in lower case.
    {"OtherLetterCaseIsNotIt", "usr/bin/Vantorel", {"usr/share/Vantorel"}, nullptr},
    // A file of that name is not the data.
    {"FileNotFolder", "usr/bin/Vantorel", {"usr/share"}, nullptr, "usr/share/vantorel"},
    // The folder beside the program's own folder, whatever that is called.
    {"AnyProgramFolder", "opt/lab/programs/Vantorel", {"opt/lab/share/vantorel"}, "opt/lab/share/vantorel"},
    // A source tree's resources beside the program never count.
    {"SourceTreeResourcesIgnored", "src/build/bin/Vantorel", {"src/resources/help", "src/build/bin"}, nullptr},
};

void PrintTo(const InstallDataCase& c, std::ostream* os) { *os << c.name; }

class FoldersInstallDataOf : public ::testing::TestWithParam<InstallDataCase> {};

TEST_P(FoldersInstallDataOf, ShareFolderBesideTheProgramsFolder) {
    const InstallDataCase& c = GetParam();
    TempFolder root;
    for (const char* folder : c.folders) fs::create_directories(root.Path() / folder);
    // Written after the folders, since the row's own folder list supplies the parent, such as
    // usr/share.
    if (c.file != nullptr) WriteBytes(root.Path() / c.file, "x");
    // The program file itself is never created, so the lookup has to work from the path alone;
    // only the share folder must exist.
    const auto found = platform::InstallDataFolder(root.Path() / c.program);
    if (c.expected == nullptr) {
        EXPECT_EQ(found, std::nullopt);
    } else {
        EXPECT_EQ(found, root.Path() / c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, FoldersInstallDataOf, ::testing::ValuesIn(kInstallDataCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An empty path has no folder to start from, so the answer is nullopt and not a share folder
// relative to the working directory.
TEST(FoldersInstallDataOf, NoProgramNoFolder) { EXPECT_EQ(platform::InstallDataFolder(fs::path()), std::nullopt); }

}  // namespace
