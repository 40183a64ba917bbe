// The installer's file table: what the packer writes is read back, and tables that a reader must
// not trust are refused rather than followed.
#include "InstallTable.h"

#include <gtest/gtest.h>

namespace {

TInstallTable Sample() {
    TInstallTable t;
    t.Records = {{"Ilanot32.dll", 100, 10}, {"Brookwyn.HLP", 110, 0}, {"Jointack.exe", 110, 40}};
    t.Total = 150;
    return t;
}

} // namespace

TEST(InstallTable, RoundTripWithAndWithoutChecks) {
    TInstallTable plain = Sample();
    const std::string bytes = EncodeInstallTable(plain);
    ASSERT_EQ(bytes.size(), 3 * 28 + 5u) << "the fixed layout: records, count, total";
    EXPECT_EQ(uint8_t(bytes[3 * 28]), 3);
    EXPECT_EQ(bytes[0], 12) << "a length byte before the name";
    EXPECT_EQ(bytes.substr(1, 12), "Ilanot32.dll");
    EXPECT_EQ(DecodeInstallTable("STUB" + bytes), plain);
    EXPECT_EQ(plain.MainSize(), 100u);
    EXPECT_EQ(plain.VolumeCount(), 1);

    TInstallTable checked = Sample();
    checked.HasChecks = true;
    checked.Volumes = {{70, 0x12345678}, {30, 0x9ABCDEF0}};
    checked.DecodedCrc = 0xCAFEF00D;
    const std::string more = EncodeInstallTable(checked);
    EXPECT_EQ(more.substr(more.size() - bytes.size()), bytes)
        << "the check block lies before the fixed table";
    EXPECT_EQ(DecodeInstallTable("STUB" + more), checked);
    EXPECT_EQ(checked.VolumeCount(), 2);
}

TEST(InstallTable, NoRecordsMeansTheWholeStreamIsTheProgram) {
    TInstallTable t;
    t.Total = 77;
    const TInstallTable back = DecodeInstallTable(EncodeInstallTable(t));
    EXPECT_TRUE(back.Records.empty());
    EXPECT_EQ(back.MainSize(), 77u);
}

TEST(InstallTable, UntrustworthyTablesAreRefused) {
    const std::string good = EncodeInstallTable(Sample());
    struct TCase {
        const char* what;
        std::string bytes;
    };
    std::string gap = good, pastTotal = good, longName = good, slash = good, many = good;
    gap[28 + 20] = 111;               // the second record does not start where the first ends
    pastTotal[good.size() - 4] = 120; // the last record does not end at the total
    longName[0] = 25;                 // a name longer than its field
    slash[1] = '/';                   // a name that is a path
    many[3 * 28] = 9;                 // more records than the bytes hold
    const TCase cases[] = {
        {"gap", gap},    {"past total", pastTotal}, {"long name", longName},
        {"path", slash}, {"count", many},           {"short", good.substr(good.size() - 4)}};
    for (const TCase& c : cases)
        EXPECT_THROW(DecodeInstallTable(c.bytes), EInstallError) << c.what;
}
