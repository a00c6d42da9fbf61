#pragma once

#include <QString>

// Where the program's files are, for a program folder (the folder of the running
// program file, ending in a separator). A copy run from its build folder or a folder
// of its own keeps everything there; an installed copy (bin/ under a prefix) finds
// its layouts and help in ../share/tabwright and keeps its settings in the user's
// configuration folder.
namespace ProgramFolders {

// The layout library and the help pages: the program folder when it holds the layout
// library, else ../share/tabwright beside it when that holds it, else the program
// folder. Ends in a separator.
QString DataFolder(const QString& programFolder);

// True for a copy that holds its data beside itself (the layout library in the
// program folder, as in the build folder or a folder copied whole); false for an
// installed copy, whose folder (bin/) is no place for settings or pages even where
// this user may write it.
bool IsSelfContained(const QString& programFolder);

// The settings: the program folder for a self-contained copy that may write there,
// else $XDG_CONFIG_HOME/tabwright (~/.config/tabwright), made when missing. Ends in
// a separator.
QString SettingsFolder(const QString& programFolder);

// True when this user may create and replace files in the folder, as a save does.
bool IsWritableFolder(const QString& folder);

// The user's own layout library, $XDG_CONFIG_HOME/tabwright/TABWR.LLO: read instead of
// the shipped one when it is there.
QString UserLayoutLibrary();

// The layout library that comes with the program, in the data folder.
QString ShippedLayoutLibrary(const QString& programFolder);

// The layout library the program reads: the user's own when present, else the
// shipped one in the data folder.
QString LayoutLibrary(const QString& programFolder);

} // namespace ProgramFolders
