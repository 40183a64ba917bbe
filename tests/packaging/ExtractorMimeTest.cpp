// The desktop's MIME database, given the package's thistlebrook.xml, names the self-extracting
// archives thistle makes from the extractor program, also from the stripped program the package
// installs, by their contents, and nothing else. (A self-extractor named X.EXE is typed by its
// name first as a Windows program, as the desktop types every *.exe.)
#include "PeerTools.h"
#include "Workspace.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kExtractorType = "application/x-thistlebrook-extractor";

int RunQuietly(const std::string& command) {
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A MIME database compiled as a desktop has it once the package is installed: the system's types
// and the package's, in one database.
void UsePackageMimeType() {
    const fs::path data = ProcessScratchFolder("share"), packages = data / "mime/packages";
    fs::create_directories(packages);
    for (const auto& entry : fs::directory_iterator("/usr/share/mime/packages"))
        fs::copy_file(entry.path(), packages / entry.path().filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(THISTLE_SOURCE_DIR) / "packaging/thistlebrook-mime.xml",
                  packages / "thistlebrook.xml", fs::copy_options::overwrite_existing);
    ASSERT_EQ(RunQuietly("PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database '" + (data / "mime").string() + "'"),
              0);
    setenv("XDG_DATA_HOME", (data / "home").c_str(), 1);
    setenv("XDG_DATA_DIRS", data.c_str(), 1);
}

// The type the file's contents show.
std::string TypeOf(const std::string& path) {
    return QMimeDatabase()
        .mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchContent)
        .name()
        .toStdString();
}

} // namespace

class ExtractorMime : public WorkspaceTest {
protected:
    void SetUp() override {
        REQUIRE_PEER_TOOLS("update-mime-database", "strip");
        UsePackageMimeType();
        ws.MakeFile("C:\\SRC\\docs\\a.txt", "the archived text\n");
        thistle = ProgramDir() + "/thistle";
        ASSERT_EQ(RunQuietly(thistle + " zip add '" + ws.Host("C:\\DOCS.ZIP") + "' --recurse --base '" +
                             ws.Host("C:\\SRC") + "' '" + ws.Host("C:\\SRC\\docs") + "'"),
                  0);
    }
    // A self-extractor made by thistle from `stub`.
    std::string MakeExtractor(const std::string& stub, const std::string& name) {
        const std::string out = ws.Host("C:\\" + name);
        EXPECT_EQ(
            RunQuietly(thistle + " zip sfx '" + stub + "' '" + ws.Host("C:\\DOCS.ZIP") + "' '" + out + "'"),
            0);
        return out;
    }
    std::string thistle;
};

TEST_F(ExtractorMime, SelfExtractorsAreNamedAndAreZipArchivesAndPrograms) {
    // The stubs lie on a drive, as thistle wants.
    const std::string built = ws.Host("C:\\BUILT\\Unfurlo.Exe"), stripped = ws.Host("C:\\Unfurlo.Exe");
    ws.MakeDir("C:\\BUILT");
    fs::copy_file(ProgramDir() + "/Unfurlo.Exe", built);
    ASSERT_EQ(RunQuietly("strip --strip-all -o '" + stripped + "' '" + built + "'"), 0);
    for (const std::string& sfx : {MakeExtractor(built, "DOCS.EXE"), MakeExtractor(stripped, "setup-docs")}) {
        SCOPED_TRACE(sfx);
        const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromStdString(TypeOf(sfx)));
        EXPECT_EQ(type.name().toStdString(), kExtractorType);
        EXPECT_TRUE(type.inherits(QStringLiteral("application/zip")));
        EXPECT_TRUE(type.inherits(QStringLiteral("application/x-executable")));
    }
    // A name without an extension leaves the type to the contents, also when the desktop asks by name.
    EXPECT_EQ(QMimeDatabase()
                  .mimeTypeForFile(QString::fromStdString(ws.Host("C:\\setup-docs")))
                  .name()
                  .toStdString(),
              kExtractorType);
}

TEST_F(ExtractorMime, OtherProgramsAndArchivesKeepTheirTypes) {
    EXPECT_EQ(TypeOf(ws.Host("C:\\DOCS.ZIP")), "application/zip");
    // Programs without the extractor's note are not self-extractors, whatever is appended.
    for (const char* program : {"thistle", "Jointack.exe", "Brookwyn.Exe"})
        EXPECT_NE(TypeOf(ProgramDir() + "/" + program), kExtractorType) << program;
}
