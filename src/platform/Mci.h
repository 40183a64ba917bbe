// The media devices of file extensions: the "mci extensions" section of the system profile.
//
// Emulates: the list Windows keeps in win.ini, section [mci extensions], "wav=waveaudio" and so on,
// by which the system decides whether a sound or video file can be played.
// Differs: when win.ini has no such section at all (a fresh Windows folder), the list Windows
// installs by default stands in for it: wav, mid, rmi, avi, mov. An administrator who writes the
// section decides alone; an extension missing from it plays nothing.
#pragma once

#include <string>

namespace Plat {

// The device named for `extension` (without its dot, any case); empty when none.
std::string MciDeviceOf(const std::string& extension);

} // namespace Plat
