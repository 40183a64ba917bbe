// Inside the configuration store: the steps shared by Config.cpp and ConfigWindows.cpp (the section
// reader and writer are in ConfigSection.h).
#pragma once

#include "Config.h"
#include "Registry.h"

#include <stdexcept>
#include <string>
#include <vector>

class TMainForm;

namespace ConfigDetail {

// The saved file windows: reopened by the load, written by the save (the whole FileWindow section
// reader and writer are passed in).
void RestoreFileWindows(TMainForm& form, const TSectionReader& section);
void SaveFileWindows(TMainForm& form, const TSectionWriter& section);

} // namespace ConfigDetail
