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
// reader and writer are passed in). Their count FileWindowCount lives in the product section
// `product`; a count found only in the FileWindow section, where earlier builds wrote it, is read
// from there.
void RestoreFileWindows(TMainForm& form, const TSectionReader& section, const TSectionReader& product);
void SaveFileWindows(TMainForm& form, const TSectionWriter& section, const TSectionWriter& product);

} // namespace ConfigDetail
