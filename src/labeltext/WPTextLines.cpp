#include "WPTextLines.h"

#include "WPLabelLayout.h"
#include "rtf/LabelDocumentFormat.h"

#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

TWPTextLines::TWPTextLines(QTextDocument* document)
    : m_document(document), m_layout(TWPLabelLayout::Of(document)),
      m_limit(m_layout->DepthLimit()) {
    // Long words break anywhere rather than run out of the label. Label documents
    // have that already; setting it again would lay them out anew.
    QTextOption option = document->defaultTextOption();
    if (option.wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
    }
    m_contentsConnection = QObject::connect(document, &QTextDocument::contentsChange, document,
                                            [this](int, int, int) { m_valid = false; });
    m_layoutConnection =
        QObject::connect(document, &QTextDocument::documentLayoutChanged, document, [this] {
            m_layout = TWPLabelLayout::Of(m_document);
            m_valid = false;
        });
}

TWPTextLines::~TWPTextLines() {
    QObject::disconnect(m_contentsConnection);
    QObject::disconnect(m_layoutConnection);
}

qreal TWPTextLines::DepthLimit() const {
    return m_limit;
}

void TWPTextLines::SetDepthLimit(qreal twips) {
    m_limit = twips;
    // A shallower limit keeps what is listed: callers stop at their own depth.
    if (twips > m_layout->DepthLimit() && !m_complete)
        m_valid = false;
    m_layout->SetDepthLimit(twips);
}

bool TWPTextLines::Complete() {
    Lines();
    return m_complete;
}

const QList<TWPLine>& TWPTextLines::Lines() {
    if (m_layout->DepthLimit() < m_limit)
        SetDepthLimit(m_limit);
    const qreal width = m_document->textWidth();
    if (m_valid && width == m_width && m_generation == m_layout->Generation())
        return m_lines;
    m_lines.clear();
    m_width = width;
    m_complete = m_layout->LayOut();
    m_generation = m_layout->Generation();
    const int laidOut = m_layout->BlocksLaidOut();
    for (int b = 0; b < laidOut; ++b) {
        const QTextBlock block = m_layout->BlockLaidOut(b);
        const QTextLayout* lines = block.layout();
        if (!block.isVisible() || !lines)
            continue;
        const qreal blockTop = lines->position().y();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            TWPLine entry;
            entry.Block = block;
            entry.LineInBlock = i;
            entry.Start = block.position() + line.textStart();
            entry.Top = blockTop + line.y();
            entry.Bottom = entry.Top + line.height();
            m_lines.append(entry);
        }
    }
    m_valid = true;
    return m_lines;
}

QList<int> TWPTextLines::LineStarts() {
    QList<int> starts;
    for (const TWPLine& line : Lines())
        starts.append(line.Start);
    return starts;
}

qreal TWPTextLines::Bottom() {
    // A document holding only its final paragraph mark has no text.
    if (m_document->characterCount() <= 1)
        return 0;
    // The layout's last line is the last one listed: the fit check at every keystroke
    // need not list them all.
    if (m_layout->DepthLimit() < m_limit)
        SetDepthLimit(m_limit);
    return m_layout->Bottom();
}

qreal TWPTextLines::Scale(int zooming, qreal dotsPerInch) {
    return zooming / 100.0 * dotsPerInch / LabelDocument::TwipsPerInch;
}

int TWPTextLines::ToPixels(qreal twips, qreal scale) {
    // Layout positions carry rounding noise far below a pixel; it must not add one.
    return int(std::ceil(twips * scale - 1e-6));
}
