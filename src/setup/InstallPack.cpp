// Making a delivered set.
#include "InstallPack.h"

#include "lzh.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; bad() after the read separates a failed read from the normal
// end of file.
std::string ReadAll(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    if (!in) throw EInstallError("Cannot read " + host + ".");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EInstallError("Cannot read " + host + ".");
    return bytes;
}

// Writes `parts` one after another to `host` through a temporary file renamed into place.
void WriteAll(const std::string& host, std::initializer_list<std::string_view> parts) {
    const std::string temp = host + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (std::string_view p : parts)
            out.write(p.data(), std::streamsize(p.size()));
        // Flushed before the state check, so a failure in the buffered bytes is caught here. On
        // failure the partial temporary is removed and the target is left untouched.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw EInstallError("Cannot write " + host + ".");
        }
    }
    std::error_code ec;
    // Only now does the finished file replace any earlier one under the target name.
    fs::rename(temp, host, ec);
    if (ec) throw EInstallError("Cannot write " + host + ": " + ec.message());
}

// Feeds the codec one byte per call from `data` and reports got 0 at its end; each output byte is
// appended, so the whole raw stream is held in memory.
std::string Encode(const std::string& data) {
    std::string out;
    size_t at = 0;
    LzhEncode(
        [&](unsigned char* b, std::size_t, std::size_t& got) {
            got = at < data.size() ? 1 : 0;
            if (got) *b = static_cast<unsigned char>(data[at++]);
        },
        [&](const unsigned char* b, std::size_t, std::size_t& written) {
            out += char(*b);
            written = 1;
        });
    return out;
}

} // namespace

TPackResult PackInstallation(const TPackJob& job) {
    if (job.Volumes < 1 || job.Volumes > kInstallMaxVolumes)
        throw EInstallError("A delivered set has 1 to 3 volumes.");
    TPackResult result;
    TInstallTable& t = result.Table;
    std::string data = ReadAll(job.MainHost);
    for (const TPackFile& f : job.Files) {
        const std::string bytes = ReadAll(f.HostPath);
        // The offset is the joined size before the file is added: with a 1000-byte main program
        // and a 200-byte first file, that record is {name, 1000, 200}, and the next one starts at
        // 1200.
        t.Records.push_back({f.Name, uint32_t(data.size()), uint32_t(bytes.size())});
        data += bytes;
        // Checked after each append, so every size cast to uint32_t above was in range.
        if (data.size() > UINT32_MAX) throw EInstallError("The delivered files exceed 4 GiB.");
    }
    t.Total = uint32_t(data.size());
    // Total and CRC cover the decoded bytes, which the installer compares after decoding.
    t.DecodedCrc = InstallCrc(0, data.data(), data.size());
    t.HasChecks = true;
    const std::string stream = Encode(data);
    result.StreamSize = stream.size();
    // Never more volumes than stream bytes, and at least one. A 10-byte stream in 3 volumes gives
    // each = 4 and cuts of 4, 4 and 2; an empty stream gives one empty volume.
    const size_t volumes = std::max<size_t>(1, std::min<size_t>(size_t(job.Volumes), stream.size()));
    const size_t each = (stream.size() + volumes - 1) / volumes;
    std::vector<std::string_view> cuts;
    for (size_t k = 0; k < volumes; ++k) {
        // The min keeps the start within the stream, so a cut past the end comes out empty rather
        // than out of range.
        const std::string_view v = std::string_view(stream).substr(std::min(stream.size(), k * each), each);
        cuts.push_back(v);
        t.Volumes.push_back({uint32_t(v.size()), InstallCrc(0, v.data(), v.size())});
    }
    const std::string table = EncodeInstallTable(t);

    std::error_code ec;
    fs::create_directories(job.OutputFolder, ec);
    if (ec) throw EInstallError("Cannot make the folder " + job.OutputFolder + ": " + ec.message());
    const std::string installer = job.OutputFolder + "/" + job.InstallerName;
    WriteAll(installer, {ReadAll(job.InstallerHost), table});
    fs::permissions(installer, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    result.Written.push_back(installer);
    for (size_t k = 0; k < cuts.size(); ++k) {
        const std::string volume = job.OutputFolder + "/" + VolumeName(int(k + 1));
        WriteAll(volume, {cuts[k]});
        result.Written.push_back(volume);
    }
    // A volume left over from a larger set would be taken for this set's.
    for (size_t k = cuts.size() + 1; k <= size_t(kInstallMaxVolumes); ++k)
        fs::remove(job.OutputFolder + "/" + VolumeName(int(k)), ec);
    return result;
}
