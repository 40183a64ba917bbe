// The media device of an extension, from the system profile or the default list.
#include "Mci.h"

#include "Profile.h"
#include "WinPath.h"

namespace Plat {

// Section names are compared through SameName. A section that exists but holds no entries counts
// as absent, so the defaults apply. Once it holds any entry it alone decides: an extension it
// lacks gives empty.
std::string MciDeviceOf(const std::string& extension) {
    if (extension.empty()) return {};
    const std::string key = LowerCase(extension);
    const TProfileEntries section = GetPrivateProfileSection("mci extensions", "win.ini");
    if (!section.empty()) {
        for (const auto& [name, device] : section)
            if (SameName(name, key)) return device;
        return {};
    }
    // The defaults are compared with == against the lower-cased key, so "WAV" finds "wav". Device
    // names come back as listed, so "mov" gives "MPEGVideo".
    static const std::pair<const char*, const char*> defaults[] = {{"wav", "waveaudio"},
                                                                   {"mid", "sequencer"},
                                                                   {"rmi", "sequencer"},
                                                                   {"avi", "avivideo"},
                                                                   {"mov", "MPEGVideo"}};
    for (const auto& [name, device] : defaults)
        if (key == name) return device;
    return {};
}

} // namespace Plat
