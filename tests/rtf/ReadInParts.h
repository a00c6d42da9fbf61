#pragma once

#include "labeltext/LabelDocument.h"
#include "rtf/RtfReader.h"

#include <QByteArray>
#include <QTextCursor>
#include <QTextDocument>

// Reads rtf whole into whole, and into parts as a label shown in part reads it: a few
// characters at a time, a long paragraph paused every five. Both documents are label
// documents; the number of pauses comes back.
inline int ReadWholeAndInParts(const QByteArray& rtf, QTextDocument& whole, QTextDocument& parts) {
    LabelDocument::Configure(&whole);
    QTextCursor cursor(&whole);
    ReadRtf(rtf, cursor);
    LabelDocument::Configure(&parts);
    RtfReading reading(rtf, &parts);
    reading.SetLongParagraph(5);
    int steps = 0;
    while (reading.Continue(3))
        ++steps;
    return steps;
}
