#include "PrinterCorrections.h"

#include <cstdlib>

TPrinterCorrections ReadPrinterCorrections(const TProfileFile::Snapshot& settings) {
    const QString section = QStringLiteral("Printer");
    TPrinterCorrections values;
    values.TopMarginNudge = settings.ReadInteger(section, QStringLiteral("TopMarginNudge"), 0);
    values.LeftMarginNudge = settings.ReadInteger(section, QStringLiteral("LeftMarginNudge"), 0);
    values.VerticalSpacing = settings.ReadInteger(section, QStringLiteral("VerticalSpacing"), 0);
    values.HorizontalSpacing =
        settings.ReadInteger(section, QStringLiteral("HorizontalSpacing"), 0);
    return values;
}

namespace FineTune {

QString NudgeText(int value) {
    if (value == 0)
        return QStringLiteral("None");
    // As a 64-bit number, so that the smallest int has a magnitude too.
    const qint64 magnitude = std::llabs(qint64(value));
    return (value > 0 ? QStringLiteral("Increase by ") : QStringLiteral("Decrease by ")) +
           QString::number(magnitude) + QStringLiteral("/1000\"");
}

int DownArrow(int value) {
    return value < Limit ? value + 1 : value;
}

int UpArrow(int value) {
    return value > -Limit ? value - 1 : value;
}

const TBoxTexts Boxes[4] = {
    {"Top Margin nudge", "Increase or decrease to adjust where vertical printing starts. ",
     "Click here to increase (down arrow) or decrease\r(up arrow) the Top Margin nudge"},
    {"Left Margin nudge", "Increase or decrease to adjust where horizontal printing starts. ",
     "Click here to increase (down arrow) or decrease\r(up arrow) the Left Margin nudge"},
    {"Vertical Spacing",
     "Increase or decrease to adjust vertical spacing between labels.( You may need to adjust "
     "this if printing \"creeps\" between the top and bottom labels.)",
     "Click here to increase (down arrow) or decrease\r(up arrow) the vertical spacing between "
     "labels"},
    {"Horizontal Spacing", "Increase or decrease to adjust horizontal spacing between labels ",
     "Click here to increase (down arrow) or decrease\r(up arrow) the horizontal spacing between "
     "labels"},
};

} // namespace FineTune
