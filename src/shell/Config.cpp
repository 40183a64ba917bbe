// The configuration store: the value encodings, the product and drawer sections, and the order of
// the whole load and save (the saved file windows are in ConfigWindows.cpp).
#include "Config.h"

#include "ConfigDetail.h"
#include "ErrorReport.h"
#include "FileOps.h"
#include "Home.h"
#include "HostPath.h"
#include "Main.h"
#include "WinError.h"

#include <QScreen>
#include <algorithm>
#include <cctype>
#include <charconv>

using namespace ConfigDetail;

// ---------------------------------------------------------------- encodings

TDrawerRecord DefaultControlDrawer() {
    TDrawerRecord d;
    d.Left = 0;
    d.Top = 45;
    d.Directory.clear();
    d.Caption = "Control";
    d.OpenAtDirectory = false;
    d.SpecialFolder = 0;
    d.BarDirectories = d.BarDrives = d.BarMask = false;
    d.Face = 29;
    return d;
}

TDrawerRecord DefaultPrintersDrawer() {
    TDrawerRecord d = DefaultControlDrawer();
    d.Top = 0;
    d.Caption = "Printers";
    d.SpecialFolder = 10;
    return d;
}

namespace {

// The folder that holds the program as a Windows path with a trailing "\" (the current directory
// when the program lies outside every drive).
std::string ProgramFolder() {
    std::string dir = Plat::ToWinPath(Plat::ProgramHostDir());
    if (dir.empty()) dir = Plat::GetCurrentDirectory();
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

// The file list's font size as stored: points, or a negative pixel height.
int StoredFontSize(const QFont& font) {
    return font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
}

void ApplyFontSize(QFont& font, int size) {
    if (size > 0)
        font.setPointSize(size);
    else if (size < 0)
        font.setPixelSize(-size);
}

QColor ListColor(const TTreeFileList& list, QPalette::ColorRole role) {
    // The template is a disabled widget: its colours are read from the active group.
    return list.palette().color(QPalette::Active, role);
}

// ---------------------------------------------------------------- drawers

TDrawerRecord ReadDrawer(const TSectionReader& s, int n) {
    const std::string k = std::to_string(n);
    TDrawerRecord d;
    d.Face = s.Integer("CabinetFace" + k, 29);
    d.Left = s.ListInteger("Cabinet" + k, 1, 0);
    d.Top = s.ListInteger("Cabinet" + k, 2, 0);
    d.Directory = s.String("CabinetDir" + k, "c:\\");
    d.Mask = s.String("CabinetMask" + k, "*.*");
    d.Caption = s.String("CabinetCaption" + k, "");
    d.BarDirectories = s.Flag("CabinetAccessDir" + k, true);
    d.BarDrives = s.Flag("CabinetAccessDrive" + k, true);
    d.BarMask = s.Flag("CabinetAccessMask" + k, false);
    d.OpenAtDirectory = s.Flag("CabinetType" + k, true);
    d.SpecialFolder = s.Integer("CabinetStyle" + k, 1);
    return d;
}

void WriteDrawer(const TSectionWriter& s, int n, const TDrawerRecord& d) {
    const std::string k = std::to_string(n);
    s.List("Cabinet" + k, {std::to_string(d.Left), std::to_string(d.Top)});
    s.String("CabinetDir" + k, d.Directory);
    s.String("CabinetMask" + k, d.Mask);
    s.String("CabinetCaption" + k, d.Caption);
    s.Flag("CabinetAccessDir" + k, d.BarDirectories);
    s.Flag("CabinetAccessDrive" + k, d.BarDrives);
    s.Flag("CabinetAccessMask" + k, d.BarMask);
    s.Flag("CabinetType" + k, d.OpenAtDirectory);
    s.Integer("CabinetStyle" + k, d.SpecialFolder);
    s.Integer("CabinetFace" + k, d.Face);
}

// ---------------------------------------------------------------- the store

class TRegistryStore final : public TSettingsStore {
public:
    void LoadSettings(TMainForm& form) override;
    void SaveSettings(TMainForm& form) override;
};

void TRegistryStore::LoadSettings(TMainForm& form) {
    // 1. One consistent state of the hive for the whole load.
    Plat::TRegSnapshot snapshot(Plat::hkCurrentUser);
    if (snapshot.Error() != Plat::kErrSuccess)
        throw ERegistryException("The settings could not be read (" +
                                 Plat::WinErrorMessage(snapshot.Error()) + ")");
    // A damaged hive is read as far as it can be; the user is told once what was skipped and where
    // the copy of the damaged file is.
    for (const Plat::TRegDamage& damage : Plat::TakeRegistryDamage())
        ShowError(Plat::RegistryDamageText(damage));
    Plat::TRegKey maker;
    if (snapshot.Root().OpenKey(kMakerKey, maker) != Plat::kErrSuccess) maker = Plat::TRegKey();
    const TSectionReader product = OpenSection(maker, kProductSection);
    const TSectionReader cabinet = OpenSection(maker, kCabinetSection);
    const TSectionReader fileWindow = OpenSection(maker, kFileWindowSection);
    TMainSettings& s = form.Settings;
    TTreeFileList& temp = *form.TempTree;

    // 2. First run: the two default drawers.
    if (!fileWindow.Exists()) {
        form.DrawerList.push_back(TDrawer{DefaultControlDrawer(), nullptr});
        form.DrawerList.push_back(TDrawer{DefaultPrintersDrawer(), nullptr});
    }

    // 3. The main window's bounds.
    {
        const int left = product.ListInteger("FMWindow", 1, form.x());
        const int top = product.ListInteger("FMWindow", 2, form.y());
        const int width = product.ListInteger("FMWindow", 3, form.width());
        const int height = product.ListInteger("FMWindow", 4, form.height());
        form.move(left, top);
        form.resize(width, height);
    }

    // 4. The template list's look.
    {
        QPalette pal = temp.palette();
        pal.setColor(QPalette::Base, ColorFromStored(product.Integer("WinColor", 0xFFFFFF)));
        pal.setColor(QPalette::Text, ColorFromStored(product.Integer("FontColor", 0)));
        temp.setPalette(pal);
        temp.SetHighlightFG(ColorFromStored(product.Integer("HighLightFG", 0xFFFFFF)));
        temp.SetHighlightBG(ColorFromStored(product.Integer("HighLightBG", 0xFF0000)));
        QFont font = temp.font();
        font.setFamily(QString::fromStdString(product.String("FontName", "ms sans serif")));
        ApplyFontSize(font, product.Integer("FontSize", 8));
        temp.setFont(font);
        temp.SetTextCase(static_cast<TTreeTextCase>(std::clamp(product.Integer("TextCase", 1), 0, 3)));
    }

    // 5. Confirmations, the access policy and the command settings.
    s.ConfirmCopy = product.Flag("ConfirmCopy", true);
    s.ConfirmDel = product.Flag("ConfirmDel", true);
    s.ConfirmArchive = product.Flag("ConfirmArchive", true);
    s.ConfirmRun = product.Flag("ConfirmRun", true);
    for (const TAllowFlag& f : kAllowFlags)
        form.Policy.*f.flag = product.Flag(f.name, true);
    s.WordWrap = product.Flag("WordWrap", true);
    s.MinimizeOnRun = product.Flag("MinimizeOnRun", false);
    s.DeleteKey = product.Flag("DeleteKey", true);
    s.ShowBar = product.Flag("ShowBar", true);
    s.WipeFiles = product.Flag("WipeFiles", false);
    s.WipeNum = product.Integer("WipeNum", 3);
    s.FileExtMask = product.String("FileExtMask", "");
    s.CabFontName = product.String("CabFontName", "MS Sans Serif");
    s.CabFontSize = product.Integer("CabFontSize", 8);
    s.Encrypt = product.Integer("Encrypt", 0);
    const int numOfCabinets = product.Integer("NumofCabinets", 0);
    form.FilePanel->setFixedWidth(std::clamp(product.Integer("FilePanel", 62), 0, 4096));
    s.LastProgram = product.String("LastProgram", "");
    s.SearchLoc = product.String("SearchLoc", ProgramFolder());
    s.SearchName = product.String("SearchName", "*.*");
    s.SearchStr = product.String("SearchStr", "");
    // What the file windows read while they run (restored windows below copy them).
    TFileWindowHost& host = FileWindowHost();
    host.FileExtMask = s.FileExtMask;
    host.ConfirmRun = s.ConfirmRun;
    host.ConfirmArchive = s.ConfirmArchive;

    // 6. The drive-access list.
    for (int i = 0; i < 26; ++i)
        form.DriveAccess[static_cast<size_t>(i)] = product.Flag("Drive" + std::to_string(i), true);

    // 7. The passwords as stored (the access policy unscrambles them).
    s.StoredSetupPassword = product.String("FMDllId", "");
    s.StoredStartupPassword = product.String("FMDLL", "");

    // 8. The stored drawers, back-most first.
    for (int n = 1; n < std::min(numOfCabinets, kMaxStoredDrawers + 1); ++n)
        form.DrawerList.push_back(TDrawer{ReadDrawer(cabinet, n), nullptr});

    // 9. The template's column defaults.
    for (int c = 0; c < 5; ++c)
        temp.SetFileColumnWidth(c, fileWindow.ListInteger("DefSectionWidth", c + 1, 75));
    for (int c = 0; c < 7; ++c)
        temp.SetZipColumnWidth(c, fileWindow.ListInteger("ZipSectionWidth", c + 1, 75));
    {
        const int bits = fileWindow.Integer("ZipDetails", 255);
        TZipDetails details;
        for (int c = zdName; c <= zdAttr; ++c)
            if (bits & (1 << c)) details.Include(static_cast<TZipDetailItems>(c));
        temp.SetZipDetails(details);
    }

    // 10. The folder for temporary files.
    s.TempDir = product.String("TempDir", s.TempDir);
    if (!DirExists(s.TempDir)) s.TempDir = Plat::GetCurrentDirectory();

    // 11.
    temp.GenericIcon = product.Flag("GenericIcon", false);

    // The policy as loaded, before windows are restored: a window on a disabled drive stays shut.
    form.PublishPolicy();

    // 12. The saved file windows, with their own guard: a failure ends the restoring only.
    try {
        RestoreFileWindows(form, fileWindow, product);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }

    // 13. Back on the screen when the saved place lies beyond its right or bottom edge.
    if (QScreen* screen = form.screen()) {
        const QRect r = screen->geometry();
        QPoint p = form.pos();
        if (p.x() > r.width() - 30) p.setX(0);
        if (p.y() > r.height() - 30) p.setY(0);
        if (p != form.pos()) form.move(p);
    }

    // 14. The bar visibility rule (with the rest of the policy).
    form.PublishPolicy();
}

void TRegistryStore::SaveSettings(TMainForm& form) {
    // 1. One batch: the hive is written once, when everything is in it. A failure on the way
    // leaves the settings of the last complete save as they were.
    Plat::TRegTransaction batch(Plat::hkCurrentUser);
    if (batch.Error() != Plat::kErrSuccess)
        throw ERegistryException("The settings could not be saved (" + Plat::WinErrorMessage(batch.Error()) +
                                 ")");
    Plat::TRegKey maker;
    if (const Plat::WinError err = batch.Root().CreateKey(kMakerKey, maker); err != Plat::kErrSuccess)
        throw ERegistryException("The settings key '" + std::string(kMakerKey) + "' could not be created (" +
                                 Plat::WinErrorMessage(err) + ")");
    const TSectionWriter product = CreateSection(maker, kProductSection);
    const TMainSettings& s = form.Settings;
    const TTreeFileList& temp = *form.TempTree;

    // 2.
    product.List("FMWindow", {std::to_string(form.x()), std::to_string(form.y()),
                              std::to_string(form.width()), std::to_string(form.height())});

    // 3. The drawers are always written anew; the saved windows only when they are saved.
    auto drop = [&](const char* path) {
        const Plat::WinError err = maker.DeleteKey(path);
        if (err != Plat::kErrSuccess && err != Plat::kErrFileNotFound)
            throw ERegistryException("The settings key '" + std::string(path) + "' could not be deleted (" +
                                     Plat::WinErrorMessage(err) + ")");
    };
    drop(kCabinetSection);
    if (form.Policy.AllowNew) drop(kFileWindowSection);

    // 4. The template list's look.
    product.Integer("WinColor", StoredFromColor(ListColor(temp, QPalette::Base)));
    product.Integer("FontColor", StoredFromColor(ListColor(temp, QPalette::Text)));
    product.String("FontName", temp.font().family().toStdString());
    product.Integer("FontSize", StoredFontSize(temp.font()));
    product.Integer("HighLightFG", StoredFromColor(temp.HighlightFG()));
    product.Integer("HighLightBG", StoredFromColor(temp.HighlightBG()));
    product.Integer("TextCase", temp.TextCase());

    // 5.
    product.Flag("ConfirmCopy", s.ConfirmCopy);
    product.Flag("ConfirmDel", s.ConfirmDel);
    product.Flag("ConfirmArchive", s.ConfirmArchive);
    product.Flag("ConfirmRun", s.ConfirmRun);
    product.Flag("DeleteKey", s.DeleteKey);
    const TAccessPolicy& p = form.Policy;
    for (const TAllowFlag& f : kAllowFlags) {
        product.Flag(f.name, p.*f.flag);
        if (f.flag == &TAccessPolicy::AllowNew) product.Flag("MinimizeOnRun", s.MinimizeOnRun);
    }
    product.Flag("ShowBar", s.ShowBar);
    product.Flag("WipeFiles", s.WipeFiles);
    product.Flag("WordWrap", s.WordWrap);
    product.Integer("WipeNum", s.WipeNum);
    product.String("FileExtMask", s.FileExtMask);
    product.String("CabFontName", s.CabFontName);
    product.String("LastProgram", s.LastProgram);
    product.String("SearchLoc", s.SearchLoc);
    product.String("SearchName", s.SearchName);
    product.String("SearchStr", s.SearchStr);
    product.Integer("Encrypt", s.Encrypt);

    // 6. The passwords as stored.
    product.String("FMDllId", s.StoredSetupPassword);
    product.String("FMDll", s.StoredStartupPassword);

    // 7.
    product.Integer("CabFontSize", s.CabFontSize);
    for (int i = 0; i < 26; ++i)
        product.Flag("Drive" + std::to_string(i), form.DriveAccess[static_cast<size_t>(i)]);

    // 8. The drawers, back-most first, numbered from 1.
    const TSectionWriter cabinet = CreateSection(maker, kCabinetSection);
    int n = 0;
    for (const TDrawer& d : form.DrawerList)
        WriteDrawer(cabinet, ++n, d.Record);
    product.Integer("NumofCabinets", n + 1);

    // 9.
    product.Integer("FilePanel", form.FilePanel->width());

    // 10. The template's column defaults.
    const TSectionWriter fileWindow = CreateSection(maker, kFileWindowSection);
    std::vector<std::string> zipWidths, fileWidths;
    for (int c = 0; c < 7; ++c)
        zipWidths.push_back(std::to_string(temp.ZipColumnWidth(c)));
    for (int c = 0; c < 5; ++c)
        fileWidths.push_back(std::to_string(temp.FileColumnWidth(c)));
    fileWindow.List("ZipSectionWidth", zipWidths);
    fileWindow.Integer("ZipDetails", static_cast<int>(temp.ZipDetails().Bits()));
    fileWindow.List("DefSectionWidth", fileWidths);

    // 11. The open file windows, unless the policy keeps the administrator's set.
    if (p.AllowNew) SaveFileWindows(form, fileWindow, product);

    // 12.
    product.String("TempDir", s.TempDir);

    if (const Plat::WinError err = batch.Commit(); err != Plat::kErrSuccess)
        throw ERegistryException("The settings could not be saved (" + Plat::WinErrorMessage(err) + ")");
}

} // namespace

TSettingsStore& RegistrySettingsStore() {
    static TRegistryStore store;
    return store;
}
