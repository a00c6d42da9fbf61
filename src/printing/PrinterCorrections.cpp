#include "PrinterCorrections.h"

#include <cstdlib>

namespace {

const QString ProgramWideSection = QStringLiteral("Printer");

// The four keys and the values they hold, in the section's order.
struct TCorrectionKey {
    const char* Key;
    int TPrinterCorrections::*Value;
};
constexpr TCorrectionKey CorrectionKeys[] = {
    {"TopMarginNudge", &TPrinterCorrections::TopMarginNudge},
    {"LeftMarginNudge", &TPrinterCorrections::LeftMarginNudge},
    {"VerticalSpacing", &TPrinterCorrections::VerticalSpacing},
    {"HorizontalSpacing", &TPrinterCorrections::HorizontalSpacing},
};

TPrinterCorrections ReadSection(const TProfileFile::Snapshot& settings, const QString& section,
                                const TPrinterCorrections& defaults) {
    TPrinterCorrections values;
    for (const TCorrectionKey& key : CorrectionKeys)
        values.*key.Value =
            settings.ReadInteger(section, QLatin1String(key.Key), defaults.*key.Value);
    return values;
}

} // namespace

TPrinterCorrections ReadPrinterCorrections(const TProfileFile::Snapshot& settings) {
    return ReadSection(settings, ProgramWideSection, {});
}

QString NamedSection(const QString& kind, const QString& name) {
    QString section = kind + QLatin1Char(':');
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool trailingSpace = c.isSpace() && i == name.size() - 1;
        if (c == u'%' || c == u']' || c.unicode() < 0x20 || c.unicode() == 0x7f || trailingSpace)
            section += QLatin1Char('%') +
                       QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            section += c;
    }
    return section;
}

QString PrinterSection(const QString& queue) {
    return NamedSection(ProgramWideSection, queue);
}

TPrinterCorrections ReadPrinterCorrections(const TProfileFile::Snapshot& settings,
                                           const QString& queue,
                                           const TPrinterCorrections& fallback) {
    if (queue.isEmpty())
        return fallback;
    return ReadSection(settings, PrinterSection(queue), fallback);
}

bool HasOwnCorrections(const TProfileFile::Snapshot& settings, const QString& queue) {
    if (queue.isEmpty())
        return false;
    const QString section = PrinterSection(queue);
    for (const auto& [key, value] : settings.ReadSectionValues(section))
        for (const TCorrectionKey& known : CorrectionKeys)
            if (key.compare(QLatin1String(known.Key), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void WritePrinterCorrections(TProfileFile& settings, const QString& section,
                             const TPrinterCorrections& values) {
    for (const TCorrectionKey& key : CorrectionKeys)
        settings.WriteInteger(section, QLatin1String(key.Key), values.*key.Value);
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
