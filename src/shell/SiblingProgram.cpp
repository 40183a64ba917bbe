/*
 * Looks in the running program's own folder for a file whose name matches case-insensitively and
 * returns its full path, or an empty string.
 */
#include "SiblingProgram.h"

#include <QCoreApplication>
#include <QDir>

std::string SiblingProgram(const std::string& name) {
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString wanted = QString::fromStdString(name);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(entry).toStdString();
    return {};
}
