// The self-extractor: a program built from Unfurlo.Exe and an archive extracts itself, asking again
// for a wrong password.
#include "ZipTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class Unfurlo : public WorkspaceTest {};

TEST_F(Unfurlo, SelfExtractingProgramExtractsItself) {
    const char* bin = std::getenv("THISTLE_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string stubPath = std::string(bin) + "/bin/Unfurlo.Exe";
    ASSERT_TRUE(fs::exists(stubPath));
    MakeDocsArchive(ws);
    std::ifstream stubIn(stubPath, std::ios::binary);
    TAbMemoryStream stub(std::string(std::istreambuf_iterator<char>(stubIn), {}));
    TAbMemoryStream zip(ws.ReadFile("C:\\DOCS.ZIP")), out;
    BuildExtractorArchive(stub, zip, out);
    const std::string exe = ws.MakeFile("C:\\RUN\\docs.exe", out.Bytes());
    fs::permissions(exe, fs::perms::owner_exec, fs::perm_options::add);
    const std::string run = ws.Host("C:\\RUN");

    // The first password is wrong; the one typed at the prompt is right.
    int rc = std::system(
        ("cd " + run + " && echo s3cret | ./docs.exe out --password wrong >/dev/null 2>&1").c_str());
    ASSERT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_EQ(ws.ReadFile("C:\\RUN\\out\\docs\\a.txt"), ws.ReadFile("C:\\SRC\\docs\\a.txt"));
    EXPECT_EQ(ws.ReadFile("C:\\RUN\\out\\docs\\sub\\b.bin"), ws.ReadFile("C:\\SRC\\docs\\sub\\b.bin"));

    // Only wrong answers: it fails and leaves no files.
    rc = std::system(
        ("cd " + run + " && printf 'x\\ny\\nz\\nw\\nv\\nu\\n' | ./docs.exe bad --password no >/dev/null 2>&1")
            .c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_FALSE(ws.Exists("C:\\RUN\\bad\\docs\\a.txt"));

    // The stub alone carries no archive.
    rc = std::system((stubPath + " " + run + "/none >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
}
