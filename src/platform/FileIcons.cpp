// File icons from the desktop icon theme, cached per MIME type.
#include "FileIcons.h"

#include <QHash>
#include <QMimeDatabase>

namespace Plat {

QIcon ShellFileIcon(const std::string& winPath, bool isDirectory) {
    static QHash<QString, QIcon> cache;
    static QMimeDatabase mimes;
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
