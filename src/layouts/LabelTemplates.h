#pragma once

#include "LabelLayoutRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The label template databases other packages install (gLabels' templates, the
// label formats of LibreOffice), read at run time as outside data and turned into
// layouts where a template describes one: one rectangular label in one regular grid
// on a sheet, at most MaxCells labels. Every length is converted on its own to
// thousandths of an inch, rounded half away from zero.

enum class TLayoutOrigin { Shipped, Own, GLabels, LibreOffice };

// "Shipped", "Own", "gLabels", "LibreOffice".
QString OriginName(TLayoutOrigin origin);

// A layout offered by a template database or the library, with what lists show of it.
struct TOfferedLayout {
    TLayoutOrigin Origin = TLayoutOrigin::Shipped;
    QString Maker;       // empty for the library's layouts
    QString Number;      // product number(s): "5160", or "5366, 8366" from a library name
    QString Description; // what the database says the product is
    TLabelLayoutRecord Record;
    // A database layout that the library holds too (same product number, same counts):
    // the library's slot, which is offered instead; 0 for none.
    int LibrarySlot = 0;
};

// A template that is no layout, and why: "round label", "2 grids", "more than 200 labels".
struct TRefusedTemplate {
    TLayoutOrigin Origin = TLayoutOrigin::GLabels;
    QString Maker;
    QString Number;
    QString Description;
    QString Reason;
};

struct TTemplateReading {
    QList<TOfferedLayout> Layouts;
    QList<TRefusedTemplate> Refused;
    // One line for each file or template skipped as damaged, naming the file:
    // "/path/avery-us-templates.xml: line 12: unknown unit "furlong" in "3furlong"".
    QStringList Problems;
};

namespace LabelTemplates {

// The free area's margin where a template gives none: 1/16 inch, rounded.
inline constexpr std::int32_t DefaultMarkupMargin = 63;
// Lengths beyond this (100 inches) are no label sheet's.
inline constexpr std::int64_t LongestLength = 100000;

// A gLabels length ("2.625in", "63.5mm", "0.3cm", "9pt", "1pc", "5" in points) in
// thousandths of an inch; none, with *problem set, for text that is not a length or
// a length below 0 or beyond LongestLength.
std::optional<std::int32_t> GLabelsLength(QStringView text, QString* problem);

// Hundredths of a millimetre (LibreOffice's unit) in thousandths of an inch.
std::int64_t HundredthsOfMillimetre(std::int64_t hundredths);

// The record's name: maker, number and description, in Windows-1252, cut to the 255
// bytes a short string of the value stream holds.
QByteArray LayoutName(const QString& maker, const QString& number, const QString& description);

// One gLabels templates file. paperSizes: the bytes of gLabels' paper-sizes.xml, or
// empty. Equivalent product numbers are resolved within the file; ReadFolders also
// resolves them across the files of a folder.
void ReadGLabels(const QByteArray& bytes, const QString& fileName, const QByteArray& paperSizes,
                 TTemplateReading& into);

// LibreOffice's labels.xml.
void ReadLibreOffice(const QByteArray& bytes, const QString& fileName, TTemplateReading& into);

// Every database in the folders, in order: each folder's "*-templates.xml" files (in
// name order, with its "paper-sizes.xml") and its "labels.xml". A missing folder or
// an unreadable file is one line in Problems.
TTemplateReading ReadFolders(const QStringList& folders);

// Where the packages put the databases; the environment variable
// TABWRIGHT_LABEL_DATABASES, a list of folders separated by ':', replaces them
// (empty: no databases).
QStringList InstalledFolders();

} // namespace LabelTemplates
