// File icons from the desktop icon theme, cached per MIME type.
#include "FileIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace Plat {

namespace {

// Without a desktop session Qt knows no icon theme; an installed common theme then serves.
void ChooseThemeOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor")) return;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons",
                                                        QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    for (const char* name : {"Adwaita", "breeze", "oxygen"}) {
        for (const QString& dir : QIcon::themeSearchPaths()) {
            if (QFileInfo::exists(dir + "/" + name + "/index.theme")) {
                QIcon::setThemeName(QString::fromLatin1(name));
                return;
            }
        }
    }
}

} // namespace

QIcon ShellFileIcon(const std::string& winPath, bool isDirectory) {
    static QHash<QString, QIcon> cache;
    static QMimeDatabase mimes;
    ChooseThemeOnce();
    QString key;
    if (isDirectory) {
        key = QStringLiteral("inode/directory");
    } else {
        // The name alone decides (no file is opened while a list paints).
        size_t slash = winPath.find_last_of("\\/");
        QString name =
            QString::fromStdString(slash == std::string::npos ? winPath : winPath.substr(slash + 1));
        key = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    }
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    QIcon icon;
    if (isDirectory) {
        icon = QIcon::fromTheme(QStringLiteral("folder"));
    } else {
        QMimeType type = mimes.mimeTypeForName(key);
        icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    }
    cache.insert(key, icon);
    return icon;
}

} // namespace Plat
