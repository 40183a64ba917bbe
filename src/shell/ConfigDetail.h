// Inside the configuration store: reading and writing one section's values with the store's
// encodings, shared by the store's steps (Config.cpp, ConfigWindows.cpp).
#pragma once

#include "Config.h"
#include "Registry.h"

#include <stdexcept>
#include <string>
#include <vector>

class TMainForm;

namespace ConfigDetail {

// The values of one section as read at the start of the load. A section that does not exist reads
// as empty, so every value takes its default.
class TSectionReader {
public:
    TSectionReader() = default;
    explicit TSectionReader(const Plat::TRegKey& key) : key_(key) {}
    bool Exists() const { return key_.IsOpen(); }
    bool Has(const std::string& name) const;
    std::string String(const std::string& name, const std::string& def) const;
    int Integer(const std::string& name, int def) const;
    bool Flag(const std::string& name, bool def) const;
    // The n-th field (from 1) of a list value, or `def` when it is missing or empty.
    std::string ListField(const std::string& name, int n, const std::string& def) const;
    // A numeric field: missing or empty gives `def`, a field that is not a number 0.
    int ListInteger(const std::string& name, int n, int def) const;
    // Every value, for scans by name.
    std::vector<std::pair<std::string, std::string>> Values() const;

private:
    Plat::TRegKey key_;
};

// The values of one section as written by a save (each failure throws ERegistryException).
class TSectionWriter {
public:
    explicit TSectionWriter(const Plat::TRegKey& key) : key_(key) {}
    void String(const std::string& name, const std::string& value) const;
    void Integer(const std::string& name, int value) const;
    void Flag(const std::string& name, bool value) const;
    // Fields joined by ",".
    void List(const std::string& name, const std::vector<std::string>& fields) const;

private:
    Plat::TRegKey key_;
};

// The subkey `path` of `root` (not open when it does not exist).
TSectionReader OpenSection(const Plat::TRegKey& root, const std::string& path);
// The subkey `path` of `root`, created when missing.
TSectionWriter CreateSection(const Plat::TRegKey& root, const std::string& path);

// The saved file windows: reopened by the load, written by the save (the whole FileWindow section
// reader and writer are passed in).
void RestoreFileWindows(TMainForm& form, const TSectionReader& section);
void SaveFileWindows(TMainForm& form, const TSectionWriter& section);

} // namespace ConfigDetail
