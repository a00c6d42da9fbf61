#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>

// A number as a spreadsheet shows it under a number format code of the kind XLSX
// files keep ("#,##0.00", "0.0%", "dd.mm.yyyy", "[$$-409]#,##0.00", "h:mm AM/PM"):
// up to four sections (positive; negative; zero; text) with optional conditions,
// digit placeholders 0 # ?, grouping, scaling by trailing commas, percent, exponents,
// fractions, quoted and escaped text, and dates and times of day from the serial day
// number. Colours, fills and spacing are left out, as on a label they would be.
// The decimal point, the thousands separator and the names of months and days come
// from the locale, as the spreadsheet program takes them from the system's.
namespace NumberFormat {

// The format code of a built-in format number of XLSX (0 to 49), as spreadsheets
// show them in the United States (14, the short date, is m/d/yyyy); empty when none.
QString BuiltIn(int id);

// A format code read once, for the many cells that share it.
class TCode {
public:
    explicit TCode(QStringView code = {});
    ~TCode();
    TCode(const TCode&) = default;
    TCode& operator=(const TCode&) = default;

    // Whether the code formats dates or times rather than numbers.
    bool IsDateTime() const;
    // value under the code; dates count days from 1899-12-30, or from 1904-01-01
    // when date1904. "General" (or an empty code) shows up to 15 significant digits.
    QString Format(double value, const QLocale& locale, bool date1904 = false) const;

private:
    struct TSections;
    std::shared_ptr<const TSections> Parts;
};

// The same for a code used once.
bool IsDateTime(QStringView code);
QString Format(double value, QStringView code, const QLocale& locale, bool date1904 = false);

} // namespace NumberFormat
