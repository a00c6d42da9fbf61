#include "labeltext/LabelDocument.h"
#include "labeltext/WPRtfStorage.h"
#include "rtf/RtfReader.h"

#include <QGuiApplication>
#include <QTextBlock>

#include <cstddef>
#include <cstdint>

namespace {
// Lives until the process ends: destroying it in exit handlers races the
// platform plugin's own teardown.
QGuiApplication* App = nullptr;

// The same paragraphs with the same formats, however the text was split into
// fragments on the way in.
bool Same(const QTextDocument& a, const QTextDocument& b) {
    if (a.blockCount() != b.blockCount())
        return false;
    const auto runs = [](const QTextBlock& block) {
        QList<std::pair<QString, QTextCharFormat>> list;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!list.isEmpty() && list.last().second == fragment.charFormat())
                list.last().first += fragment.text();
            else
                list.append({fragment.text(), fragment.charFormat()});
        }
        return list;
    };
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid(); x = x.next(), y = y.next())
        if (x.blockFormat() != y.blockFormat() || x.charFormat() != y.charFormat() ||
            runs(x) != runs(y))
            return false;
    return true;
}

QString Text(const QTextDocument* document) {
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        text += block.text() + u'\n';
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray rtf =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    // Every character read comes from at least one byte of input.
    if (storage.RtfText()->characterCount() > qsizetype(size) + 1)
        __builtin_trap();
    // What was read is written, and reads back to the same text and the same RTF.
    const QByteArray written = storage.SaveRtf();
    TWPRtfStorage again;
    again.LoadRtf(written);
    if (Text(again.RtfText()) != Text(storage.RtfText()) || again.SaveRtf() != written)
        __builtin_trap();
    // Read a few characters at a time, it is the same document; also when the reading
    // pauses inside paragraphs far shorter than those it pauses in for a label.
    const qsizetype part = size > 0 ? 1 + data[size - 1] % 16 : 1;
    const qsizetype shortParagraph = size > 1 ? 1 + data[size - 2] % 64 : 1;
    for (const qsizetype longParagraph : {RtfReading::LongParagraph, shortParagraph}) {
        QTextDocument parts;
        LabelDocument::Configure(&parts);
        // No layout, as in a label's storage until a view gives it a width: laying out
        // a huge paragraph again after each of its parts is not the reader's cost.
        parts.setPageSize(QSizeF(0, 0));
        RtfReading reading(rtf, &parts);
        reading.SetLongParagraph(longParagraph);
        while (reading.Continue(part)) {
        }
        if (!Same(parts, *storage.RtfText()))
            __builtin_trap();
    }
    return 0;
}
