// The archive component: opening by file name and passing its operations to the archive.
#include "AbZipKit.h"

// Closing through SetFileName("") saves the open archive first; anything it throws, EAbArchiveBusy
// included, is dropped here, since an exception leaving a destructor would end the program.
TAbCustomZipBrowser::~TAbCustomZipBrowser() {
    try {
        SetFileName("");
    } catch (...) {
    }
}

void TAbCustomZipBrowser::SetFileName(const std::string& fileName) {
    // Not from an event of a running operation: the archive it works on would go.
    if (archive_ && archive_->Status() == asBusy) throw EAbArchiveBusy();
    if (archive_) {
        try {
            archive_->SaveChanges();
        } catch (...) {
        }
        // The archive is closed whether or not its save succeeded.
        archive_.reset();
    }
    // Cleared before opening: if the constructor below throws, the component is left with no
    // archive and an empty name, not the old name.
    fileName_.clear();
    if (fileName.empty()) return;
    archive_ = std::make_unique<TAbZipArchive>(fileName, static_cast<TAbArchiveSettings*>(this));
    // The name kept is the one the archive reports, not the argument as passed.
    fileName_ = archive_->FileName();
}

TAbZipArchive& TAbCustomZipBrowser::Open() const {
    if (!archive_) throw EAbNoArchive();
    return *archive_;
}

int TAbCustomZipBrowser::ItemCount() const {
    // Unlike the other calls, which throw EAbNoArchive through Open(), an empty component counts
    // as zero items.
    return archive_ ? archive_->Count() : 0;
}
TAbZipItem* TAbCustomZipBrowser::ItemAt(int index) const {
    return Open().ItemAt(index);
}
void TAbCustomZipBrowser::ClearMarks() {
    Open().ClearMarks();
}
void TAbCustomZipBrowser::MarkMatching(const std::string& mask) {
    Open().MarkMatching(mask);
}
void TAbCustomZipBrowser::UnmarkMatching(const std::string& mask) {
    Open().UnmarkMatching(mask);
}
void TAbCustomZipBrowser::ExtractMatching(const std::string& mask) {
    Open().ExtractMatching(mask);
}
void TAbCustomZipBrowser::ExtractItem(TAbZipItem* item) {
    Open().ExtractItem(item);
}

void TAbCustomZipper::AddMatching(const std::string& mask, uint32_t searchAttr) {
    Open().AddMatching(mask, searchAttr);
}
void TAbCustomZipper::DeleteMatching(const std::string& mask) {
    Open().DeleteMatching(mask);
}
void TAbCustomZipper::DeleteItem(TAbZipItem* item) {
    Open().DeleteItem(item);
}
void TAbCustomZipper::RenameItem(TAbZipItem* item, const std::string& newName) {
    Open().RenameItem(item, newName);
}
void TAbCustomZipper::SaveChanges() {
    Open().SaveChanges();
}
