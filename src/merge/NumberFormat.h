#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// A number as a spreadsheet shows it under a number format code of the kind XLSX
// files keep ("#,##0.00", "0.0%", "dd.mm.yyyy", "[$$-409]#,##0.00", "h:mm AM/PM"):
// up to four sections (positive; negative; zero; text) with optional conditions,
// digit placeholders 0 # ?, grouping, scaling by trailing commas, percent, exponents,
// fractions, quoted and escaped text, and dates and times of day from the serial day
// number. Colours, fills and spacing are left out, as on a label they would be.
// The decimal point, the thousands separator and the names of months and days come
// from the locale, as the spreadsheet program takes them from the system's.
namespace NumberFormat {

// The format code of a built-in format number of XLSX (0 to 49); empty when none.
QString BuiltIn(int id);

// Whether the code formats dates or times rather than numbers.
bool IsDateTime(QStringView code);

// value under code; dates count days from 1899-12-30, or from 1904-01-01 when
// date1904. "General" (or an empty code) shows up to 15 significant digits.
QString Format(double value, QStringView code, const QLocale& locale, bool date1904 = false);

} // namespace NumberFormat
