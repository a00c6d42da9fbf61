#include "ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QString LibraryName = QStringLiteral("TABWR.LLO");

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString UserFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tabwright/");
}

} // namespace

namespace ProgramFolders {

QString DataFolder(const QString& programFolder) {
    if (IsSelfContained(programFolder))
        return programFolder;
    const QString shared =
        WithSeparator(QDir::cleanPath(programFolder + QStringLiteral("../share/tabwright")));
    return QFileInfo::exists(shared + LibraryName) ? shared : programFolder;
}

bool IsWritableFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool IsSelfContained(const QString& programFolder) {
    return !programFolder.isEmpty() && QFileInfo::exists(programFolder + LibraryName);
}

QString SettingsFolder(const QString& programFolder) {
    if (IsSelfContained(programFolder) && IsWritableFolder(programFolder))
        return programFolder;
    const QString folder = UserFolder();
    QDir().mkpath(folder);
    return folder;
}

QString UserLayoutLibrary() {
    return UserFolder() + LibraryName;
}

QString ShippedLayoutLibrary(const QString& programFolder) {
    return DataFolder(programFolder) + LibraryName;
}

QString LayoutLibrary(const QString& programFolder) {
    const QString own = UserLayoutLibrary();
    return QFileInfo::exists(own) ? own : ShippedLayoutLibrary(programFolder);
}

} // namespace ProgramFolders
