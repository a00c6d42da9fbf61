#pragma once

#include "LabelLayoutArray.h"

#include <QList>
#include <QString>

#include <functional>

// The layout library file: a header list of two (ignored) integers, then one list
// per layout holding the name and the 22 integer fields. Nothing follows the last.
namespace LayoutLibrary {

inline constexpr const char* FileName = "TABWR.LLO";

// A layout the page can hold: counts not negative and at most MaxCells labels.
bool IsUsable(const TLabelLayoutRecord& record);

// Reads the entries of a library's bytes into the table. A damaged header throws
// Failure with "Stream read error" or "Invalid property value". After the header,
// the first damaged or truncated entry ends reading without an error; an entry
// whose 23 values are complete is kept even when its closing tag is wrong.
// Entries that are not usable are skipped; reading stops once the table is full.
void Read(const QByteArray& bytes, TLabelLayoutArray& layouts);

// Every entry of a library's bytes up to the first damaged one, usable or not, as the
// file holds them: what a rewrite of the library keeps. Throws as Read does.
QList<TLabelLayoutRecord> ReadEntries(const QByteArray& bytes);

QByteArray Write(const QList<TLabelLayoutRecord>& records);

} // namespace LayoutLibrary

// Reads a library file into the table; failures to open it or to read its header are
// reported through report, and the table stays empty.
void LoadLayoutLibraryFile(const QString& path, TLabelLayoutArray& layouts,
                           const std::function<void(const QString&)>& report);

// Reads programFolder + "TABWR.LLO" into the table. Failures to open the file or to
// read its header are reported once through report, and the table stays empty.
void LoadLLOFile(const QString& programFolder, TLabelLayoutArray& layouts,
                 const std::function<void(const QString&)>& report);
