#pragma once

#include "ProgramFolders.h"

#include <QLatin1StringView>
#include <QString>

// Where the program keeps its settings: TABWR.ini in its settings folder (its own
// folder when it can be written). The program and the page tool, which lie in one
// folder, read the same file.
namespace SettingsFile {

inline constexpr QLatin1StringView Name{"TABWR.ini"};

// programFolder ends in a separator.
inline QString In(const QString& programFolder) {
    return ProgramFolders::SettingsFolder(programFolder) + Name;
}

} // namespace SettingsFile
