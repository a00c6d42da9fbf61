#pragma once

#include "base/ProfileFile.h"

#include <QString>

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
