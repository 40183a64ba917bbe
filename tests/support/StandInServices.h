// A stand-in for the services of the main window in tests of a file window. Each service calls its
// slot when the test set one and otherwise answers as a program without it (ServiceMissing). The
// stand-in serves the file windows from its construction to its destruction.
#pragma once

#include "ChildServices.h"

#include <functional>

// Every override below calls its On... slot when that std::function is set and otherwise hands the
// call to none_, passing back its result where there is one. Slots are read at call time, so a
// test may set or clear them at any point.
class TStandInServices : public TFileWindowServices {
public:
    // The services in place are kept in previous_, and this object takes over
    // FileWindowHost().Services.
    TStandInServices() : previous_(FileWindowHost().Services) { FileWindowHost().Services = this; }
    ~TStandInServices() override {
        if (FileWindowHost().Services == this) FileWindowHost().Services = previous_;
    }
    // Copies are refused because a copy would not be the installed object, so its slots would
    // never be called.
    TStandInServices(const TStandInServices&) = delete;
    TStandInServices& operator=(const TStandInServices&) = delete;

    // An empty slot sends the call to none_, while a slot that is set replaces that answer
    // entirely.
    std::function<void(TTreeFileList&, const std::string&, bool)> OnCopyOrMoveSelection;
    std::function<void(TTreeFileList&, bool)> OnDeleteSelection;
    std::function<void(TFileOperation, const std::vector<std::string>&, const std::string&, bool)>
        OnRunFileOperation;
    // Its bool is what RunDirectorySelector returns, and `dir` is passed by reference for it to
    // set.
    std::function<bool(const std::string&, std::string&)> OnRunDirectorySelector;
    std::function<void(const std::string&)> OnOpenEditor;
    std::function<void(const std::string&, bool)> OnLaunch;
    std::function<void(const std::string&)> OnOpenArchiveWindow;
    std::function<void(TChildForm&, const std::string&, TTreeFileList&, const std::string&)> OnAddToArchive;
    std::function<void(TChildForm&, TTreeFileList&, const std::string&, bool)> OnExtractSelection;
    // Five slots of one type, one for each archive command that takes only the window.
    std::function<void(TChildForm&)> OnZipSelection, OnUnzipSelection, OnDeleteFromArchive, OnRenameInArchive,
        OnListArchive;
    std::function<void(TChildForm&, const std::string&)> OnPreviewFile;

    // A std::function tests true only when it holds a target, which picks between the slot and
    // none_.
    void CopyOrMoveSelection(TTreeFileList& source, const std::string& target, bool move) override {
        OnCopyOrMoveSelection ? OnCopyOrMoveSelection(source, target, move)
                              : none_.CopyOrMoveSelection(source, target, move);
    }
    void DeleteSelection(TTreeFileList& list, bool noConfirm) override {
        OnDeleteSelection ? OnDeleteSelection(list, noConfirm) : none_.DeleteSelection(list, noConfirm);
    }
    void RunFileOperation(TFileOperation op, const std::vector<std::string>& from, const std::string& to,
                          bool noConfirm) override {
        OnRunFileOperation ? OnRunFileOperation(op, from, to, noConfirm)
                           : none_.RunFileOperation(op, from, to, noConfirm);
    }
    bool RunDirectorySelector(const std::string& prompt, std::string& dir) override {
        return OnRunDirectorySelector ? OnRunDirectorySelector(prompt, dir)
                                      : none_.RunDirectorySelector(prompt, dir);
    }
    void OpenEditor(const std::string& path) override {
        OnOpenEditor ? OnOpenEditor(path) : none_.OpenEditor(path);
    }
    void Launch(const std::string& path, bool confirm) override {
        OnLaunch ? OnLaunch(path, confirm) : none_.Launch(path, confirm);
    }
    void OpenArchiveWindow(const std::string& path) override {
        OnOpenArchiveWindow ? OnOpenArchiveWindow(path) : none_.OpenArchiveWindow(path);
    }
    void AddToArchive(TChildForm& w, const std::string& archive, TTreeFileList& source,
                      const std::string& baseDir) override {
        OnAddToArchive ? OnAddToArchive(w, archive, source, baseDir)
                       : none_.AddToArchive(w, archive, source, baseDir);
    }
    void ExtractSelection(TChildForm& w, TTreeFileList& source, const std::string& dir, bool move) override {
        OnExtractSelection ? OnExtractSelection(w, source, dir, move)
                           : none_.ExtractSelection(w, source, dir, move);
    }
    void ZipSelection(TChildForm& w) override { OnZipSelection ? OnZipSelection(w) : none_.ZipSelection(w); }
    void UnzipSelection(TChildForm& w) override {
        OnUnzipSelection ? OnUnzipSelection(w) : none_.UnzipSelection(w);
    }
    void DeleteFromArchive(TChildForm& w) override {
        OnDeleteFromArchive ? OnDeleteFromArchive(w) : none_.DeleteFromArchive(w);
    }
    void RenameInArchive(TChildForm& w) override {
        OnRenameInArchive ? OnRenameInArchive(w) : none_.RenameInArchive(w);
    }
    void ListArchive(TChildForm& w) override { OnListArchive ? OnListArchive(w) : none_.ListArchive(w); }
    void PreviewFile(TChildForm& w, const std::string& path) override {
        OnPreviewFile ? OnPreviewFile(w, path) : none_.PreviewFile(w, path);
    }

private:
    // The services put back on destruction, as they were found.
    TFileWindowServices* previous_;
    // The answers for every service whose slot is empty.
    TNoFileWindowServices none_;
};
