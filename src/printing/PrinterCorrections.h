#pragma once

#include "base/ProfileFile.h"

#include <QString>
#include <QStringList>

#include <functional>

// The printer corrections in thousandths of an inch, read from and written to the
// preferences, edited by the fine-tuning dialog and copied into the page to print.
struct TPrinterCorrections {
    int TopMarginNudge = 0;
    int LeftMarginNudge = 0;
    int VerticalSpacing = 0;
    int HorizontalSpacing = 0;
    bool operator==(const TPrinterCorrections&) const = default;
};

// The corrections as the preferences keep them, in the settings file's "Printer"
// section; 0 for a value that is not there.
TPrinterCorrections ReadPrinterCorrections(const TProfileFile::Snapshot& settings);

// A settings section of its own for one named thing: kind, a colon and the name, as
// in "Printer:Office_Laser". Queue and layout names may hold ']' (which would end
// the header) and '%'; these, control characters and a trailing space are written
// as %XX, so that every name has one section and reads back as it was.
QString NamedSection(const QString& kind, const QString& name);

// One printer's own corrections: "Printer:" and its CUPS queue name, the four keys of
// "Printer". Queue names are compared without regard to case, as CUPS does.
QString PrinterSection(const QString& queue);
// The corrections for a printer: its own section's values, and for a key missing
// there (or the whole section) the program-wide value of fallback.
TPrinterCorrections ReadPrinterCorrections(const TProfileFile::Snapshot& settings,
                                           const QString& queue,
                                           const TPrinterCorrections& fallback);
// The printer's section holds at least one of the four keys.
bool HasOwnCorrections(const TProfileFile::Snapshot& settings, const QString& queue);
// Writes the four values into section ("Printer" or a printer's own).
void WritePrinterCorrections(TProfileFile& settings, const QString& section,
                             const TPrinterCorrections& values);

// What the fine-tuning dialog works on and, with Ok, hands back.
struct TFineTuning {
    // The printers to choose from (CUPS queue names) and the one the dialog is for at
    // first, the program's printer; empty without printers.
    QStringList Printers;
    QString Printer;
    // A printer's values as they stand (its own, else the program-wide ones), and
    // whether it has values of its own.
    std::function<TPrinterCorrections(const QString& queue)> ValuesFor;
    std::function<bool(const QString& queue)> HasOwnValues;
    // With Ok: the values, and whether they are Printer's alone or for all printers.
    TPrinterCorrections Values;
    bool ThisPrinterOnly = false;
};

// The fine-tuning dialog's rules, without the dialog.
namespace FineTune {

// The arrows keep a value within half an inch either way.
inline constexpr int Limit = 500;

// "Increase by 25/1000"" (the inch sign a double quote), "Decrease by 25/1000"",
// "None"; a stored value beyond the limit reads the same way.
QString NudgeText(int value);

// The down arrow increases a value below the limit, the up arrow decreases one above
// minus the limit; a value beyond the limit moves only back toward it.
int DownArrow(int value);
int UpArrow(int value);

// The texts of one of the four boxes; \r in a tip is a line break.
struct TBoxTexts {
    const char* Title;
    const char* Explanation;
    const char* Tip;
};

// Top margin, left margin, vertical spacing, horizontal spacing.
extern const TBoxTexts Boxes[4];

} // namespace FineTune
