// Stand-ins around the real main window for its tests: a main window whose directory selector
// answers from the test, and a settings store that hands it a drive-access list.
#pragma once

#include "Main.h"

#include <array>
#include <string>
#include <vector>

// The real main window; only the directory selector is answered by the test.
class TScriptedSelectorForm : public TMainForm {
public:
    std::string Answer; // the directory chosen (empty: the selector is cancelled)
    std::vector<std::string> Prompts;
    bool RunDirectorySelector(const std::string& prompt, std::string& dir) override {
        Prompts.push_back(prompt);
        if (Answer.empty()) return false;
        dir = Answer;
        return true;
    }
};

// A store that hands the form the drive-access list, as the registry would.
struct TDriveStore : TSettingsStore {
    std::array<bool, 26> access;
    TDriveStore() { access.fill(true); }
    void LoadSettings(TMainForm& f) override { f.DriveAccess = access; }
    void SaveSettings(TMainForm&) override {}
};
