// TAbZipKit: the non-visual archive component that file windows, the archive commands and the
// search window own. Its published properties and events are the fields of TAbArchiveSettings; the
// archive it opens refers to them, so a change shows at once.
#pragma once

#include "AbArchive.h"

#include <memory>
#include <string>

class TAbBaseComponent : public TAbObject, public TAbArchiveSettings {
public:
    TAbBaseComponent() { Sender = this; }
    std::string Version() const { return "1.03"; }
};

// Opens an archive by file name, lists and marks items, extracts.
class TAbCustomZipBrowser : public TAbBaseComponent {
public:
    TAbCustomZipBrowser() = default;
    ~TAbCustomZipBrowser() override;
    TAbCustomZipBrowser(const TAbCustomZipBrowser&) = delete;
    TAbCustomZipBrowser& operator=(const TAbCustomZipBrowser&) = delete;

    // Saves and closes the archive that is open (a failure of that save is swallowed), then opens
    // the named archive (creating it empty when missing), or leaves nothing open for "".
    // EAbArchiveBusy while an operation of the open archive runs.
    void SetFileName(const std::string& fileName);
    const std::string& FileName() const { return fileName_; }
    TAbZipArchive* Archive() const { return archive_.get(); }

    int ItemCount() const;
    TAbZipItem* ItemAt(int index) const;
    void ClearMarks();
    void MarkMatching(const std::string& mask);
    void UnmarkMatching(const std::string& mask);
    void ExtractMatching(const std::string& mask);
    void ExtractItem(TAbZipItem* item);

protected:
    TAbZipArchive& Open() const; // EAbNoArchive when nothing is open

private:
    std::string fileName_;
    std::unique_ptr<TAbZipArchive> archive_;
};

// Adds, deletes, renames, saves.
class TAbCustomZipper : public TAbCustomZipBrowser {
public:
    void AddMatching(const std::string& mask, uint32_t searchAttr = kAbAnyFile);
    void DeleteMatching(const std::string& mask);
    void DeleteItem(TAbZipItem* item);
    void RenameItem(TAbZipItem* item, const std::string& newName);
    void SaveChanges();
};

class TAbCustomZipKit : public TAbCustomZipper {
public:
    // Writes a self-extracting archive: the stub, then the archive with its offsets raised.
    void BuildExtractorArchive(TAbStream& stub, TAbStream& zip, TAbStream& output) {
        ::BuildExtractorArchive(stub, zip, output);
    }
};

class TAbZipKit : public TAbCustomZipKit {};
