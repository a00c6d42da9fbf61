/*
 * Turns a layout record into lines of text for display; DescribeLayout finds a record by name and
 * hands it to DescribeLayoutRecord, so both ways give the same lines.
 */
#include "LayoutDescription.h"

QString InchesText(int thousandths, const QLocale& locale) {
    // Widened before the sign is turned, since the lowest int has no positive counterpart in int.
    const std::int64_t magnitude = thousandths < 0 ? -std::int64_t(thousandths) : thousandths;
    // Adding 5 before the division rounds halves up on the magnitude: 2625 gives 263, shown as
    // 2.63, and 2624 gives 262.
    const std::int64_t hundredths = (magnitude + 5) / 10;
    QString text = QString::number(hundredths / 100) + locale.decimalPoint() +
                   QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    // A value that rounds to nothing gets no sign: -4 is shown as 0.00, -5 as -0.01.
    if (thousandths < 0 && hundredths > 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool DescribeLayout(const TLabelLayoutArray& source, const QByteArray& name, QStringList& lines) {
    const int slot = source.FindFirst(name);
    // Slot 0 means not found; returning here leaves the caller's lines untouched.
    if (!slot)
        return false;
    DescribeLayoutRecord(source[slot], lines);
    return true;
}

void DescribeLayoutRecord(const TLabelLayoutRecord& r, QStringList& lines) {
    const QString inches = QStringLiteral(" inches");
    lines.clear();
    lines << QStringLiteral("Number Across  :  ") + QString::number(r.NumberAcross)
          << QStringLiteral("Number Down  :  ") + QString::number(r.NumberDown)
          << QStringLiteral("Label Width  :  ") + InchesText(r.LabelWidth) + inches
          << QStringLiteral("Label Height  :  ") + InchesText(r.LabelHeight) + inches
          << QStringLiteral("Left Margin  :  ") + InchesText(r.LeftMargin) + inches
          << QStringLiteral("Top Margin  :  ") + InchesText(r.TopMargin) + inches;
    switch (r.PaperSize) {
    case PaperLetter:
        lines << QStringLiteral("Paper Size  :  Letter");
        break;
    case PaperA4:
        lines << QStringLiteral("Paper Size  :  A4");
        break;
    case PaperLetterLandscape:
        lines << QStringLiteral("Paper Size  :  Letter Landscape");
        break;
    case PaperA4Landscape:
        lines << QStringLiteral("Paper Size  :  A4 Landscape");
        break;
    // An unknown paper code adds no line, so the list has six lines instead of seven.
    default:
        break;
    }
}
