#pragma once

#include "base/ProfileFile.h"

#include <QString>

// What the Fill from List dialog offers again next time: the data source, its sheet,
// whether its first row names the columns, which records, how many labels each, the
// smallest size text may shrink to. Kept in the settings file, section
// "Fill from List". The design label and the sheet's used positions belong to the
// page and its layout, not here.
struct TFillFromListChoices {
    enum class TSource { File, Clipboard, Numbering };
    enum class TRecords { All, Range, Ticked };

    TSource Source = TSource::File;
    QString DataFile;
    QString Sheet;
    bool FirstRowNames = true;
    // Numbering alone: how many labels.
    int NumberedLabels = 10;
    TRecords Records = TRecords::All;
    // The range, records counted from 1.
    int From = 1;
    int To = 1;
    int Each = 1;
    double SmallestPoints = 6.0;

    static TFillFromListChoices Read(const TProfileFile::Snapshot& settings);
    // Throws Failure("Unable to write to <file>").
    void Write(TProfileFile& settings) const;

    bool operator==(const TFillFromListChoices&) const = default;
};

namespace FillFromList {

inline constexpr int MaxEach = 999;
inline constexpr int MaxNumbered = 100000;

// The count line: "120 labels on 4 sheets", "1 label on 1 sheet".
QString CountLine(qsizetype labels, qsizetype sheets);

} // namespace FillFromList
