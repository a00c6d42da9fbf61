#include "WPRenderer.h"

#include "LabelDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// Long words break anywhere rather than run out of the label, as in the editor.
void UseLabelWrapping(QTextDocument* document) {
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
}

} // namespace

TWPRenderer::TWPRenderer() : m_lines(m_storage.RtfText()) {
    UseLabelWrapping(m_storage.RtfText());
    m_storage.RtfText()->setUndoRedoEnabled(false);
}

TWPRenderer::~TWPRenderer() = default;

void TWPRenderer::SetZooming(int percent) { m_zooming = std::max(1, percent); }

void TWPRenderer::SetPageLayout(int left, int right, int top, int bottom, int width, int height) {
    m_pageLeft = left;
    m_pageRight = right;
    m_pageTop = top;
    m_pageBottom = bottom;
    m_pageWidth = width;
    m_pageHeight = height;
    if (HasPageLayout())
        SetWrapWidth(width - left - right);
}

void TWPRenderer::SetIndents(int first, int left, int right) {
    QTextBlockFormat indents;
    indents.setTextIndent(first);
    indents.setLeftMargin(left);
    indents.setRightMargin(right);
    QTextCursor cursor(m_storage.RtfText());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(indents);
}

void TWPRenderer::SetWrapWidth(qreal twips) {
    // At least one twip, so that a page narrower than its margins still lays out (one
    // character a line) instead of not wrapping at all.
    twips = std::max<qreal>(1, twips);
    // Setting the width re-lays the whole document out, even when it is unchanged.
    if (m_storage.RtfText()->textWidth() != twips)
        m_storage.RtfText()->setTextWidth(twips);
}

int TWPRenderer::PaintToCanvas(QPainter* canvas, int left, int top, int width, int height,
                               int firstLine, int mode) {
    firstLine = std::max(0, firstLine);
    if (!canvas || !canvas->device() || width <= 0 || height <= 0)
        return firstLine;
    const int dotsPerInch =
        m_canvasResolution > 0 ? m_canvasResolution : canvas->device()->logicalDpiY();
    const qreal scale = TWPTextLines::Scale(m_zooming, dotsPerInch);
    if (scale <= 0)
        return firstLine;
    if (!HasPageLayout())
        SetWrapWidth(width / scale);

    const QList<TWPLine>& lines = m_lines.Lines();
    if (firstLine >= lines.size())
        return firstLine;
    // The first painted line sits at the top of the rectangle; from the start of the
    // document the page's top margin and the first paragraph's spacing stay above it.
    const qreal origin = firstLine == 0 ? 0 : lines[firstLine].Top;
    const qreal heightInTwips = height / scale;
    int end = firstLine;
    while (end < lines.size() && m_pageTop + lines[end].Bottom - origin <= heightInTwips + 1e-6)
        ++end;
    if (mode != PaintModeDraw || end == firstLine)
        return end;

    canvas->save();
    canvas->setClipRect(QRect(left, top, width, height), Qt::IntersectClip);
    if (m_paintOptions & PaintForPrinter) {
        // Printers get the glyphs as they are; smoothing is for screens only.
        canvas->setRenderHint(QPainter::TextAntialiasing, false);
    } else {
        canvas->setRenderHint(QPainter::TextAntialiasing, true);
        canvas->setRenderHint(QPainter::Antialiasing, true);
    }
    canvas->translate(left, top);
    canvas->scale(scale, scale);
    canvas->translate(m_pageLeft, m_pageTop - origin);
    // Text without a colour of its own is black, on screen and on paper.
    canvas->setPen(Qt::black);
    QAbstractTextDocumentLayout* layout = m_storage.RtfText()->documentLayout();
    for (int i = firstLine; i < end; ++i) {
        const TWPLine& line = lines[i];
        const QTextLine textLine = line.Block.layout()->lineAt(line.LineInBlock);
        textLine.draw(canvas, layout->blockBoundingRect(line.Block).topLeft());
    }
    canvas->restore();
    return end;
}

int TWPRenderer::TextHeight(int screenPixelsPerInch) {
    const qreal bottom = m_lines.Bottom();
    if (bottom <= 0)
        return 0;
    return TWPTextLines::ToPixels(m_pageTop + bottom, TWPTextLines::Scale(m_zooming, screenPixelsPerInch));
}
