#include "WPRenderer.h"

#include "LabelDocument.h"
#include "WPLabelLayout.h"
#include "fonts/SymbolFontCache.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

// A document the renderer was given, with the lines of its layout.
struct TWPRenderer::Source {
    explicit Source(QTextDocument* document) : document(document), lines(document) {}
    ~Source() { QObject::disconnect(gone); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    QTextDocument* document;
    // The cell whose document it is, which reads on as the layout goes deeper.
    TWPRtfStorage* storage = nullptr;
    TWPTextLines lines;
    QMetaObject::Connection gone;
    std::uint64_t used = 0;
};

TWPRenderer::TWPRenderer(std::shared_ptr<SymbolFontCache> fonts)
    : m_fonts(fonts ? std::move(fonts) : std::make_shared<SymbolFontCache>()), m_ownText(m_fonts),
      m_own(std::make_unique<Source>(m_ownText.RtfText())), m_current(m_own.get()) {
    m_own->storage = &m_ownText;
    m_ownText.RtfText()->setUndoRedoEnabled(false);
}

TWPRenderer::~TWPRenderer() = default;

TWPRenderer::Source& TWPRenderer::Current() const {
    return *m_current;
}

QTextDocument* TWPRenderer::RtfText() {
    return Current().storage ? Current().storage->RtfText() : Current().document;
}

const QTextDocument* TWPRenderer::RtfText() const {
    return Current().storage ? Current().storage->RtfText() : Current().document;
}

void TWPRenderer::Assign(QTextDocument* source) {
    if (!source) {
        m_ownText.Clear();
        m_current = m_own.get();
        return;
    }
    Source& known = Watch(source);
    known.storage = nullptr;
    m_current = &known;
}

void TWPRenderer::Assign(TWPRtfStorage& storage) {
    Source& known = Watch(storage.ReadSoFar());
    known.storage = &storage;
    m_current = &known;
}

TWPRenderer::Source& TWPRenderer::Watch(QTextDocument* document) {
    if (document == m_own->document)
        return *m_own;
    auto found = m_sources.find(document);
    if (found == m_sources.end()) {
        if (m_sources.size() >= CacheLimit) {
            auto oldest = m_sources.end();
            for (auto it = m_sources.begin(); it != m_sources.end(); ++it)
                if (it->second.get() != m_current &&
                    (oldest == m_sources.end() || it->second->used < oldest->second->used))
                    oldest = it;
            if (oldest != m_sources.end())
                m_sources.erase(oldest);
        }
        auto known = std::make_unique<Source>(document);
        // Lines laid out to be drawn are drawn with the glyphs their layout shaped.
        TWPLabelLayout::Of(document)->SetKeepsGlyphs(true);
        known->gone =
            QObject::connect(document, &QObject::destroyed, [this, document] { Forget(document); });
        found = m_sources.emplace(document, std::move(known)).first;
    }
    found->second->used = ++m_clock;
    return *found->second;
}

// A source went away: the renderer's own document takes its place.
void TWPRenderer::Forget(const QTextDocument* source) {
    const auto found = m_sources.find(source);
    if (found == m_sources.end())
        return;
    if (found->second.get() == m_current)
        m_current = m_own.get();
    m_sources.erase(found);
}

void TWPRenderer::SetZooming(int percent) {
    m_zooming = std::max(1, percent);
}

void TWPRenderer::SetPageLayout(int left, int right, int top, int bottom, int width, int height) {
    m_page = TWPPageLayout{left, right, top, bottom, width, height};
    // At least one twip, so that a page narrower than its margins still lays out (one
    // character a line) instead of not wrapping at all.
    if (HasPageLayout())
        m_wrapWidth = m_page.WrapWidth();
}

void TWPRenderer::SetIndents(int first, int left, int right) {
    QTextBlockFormat indents;
    indents.setTextIndent(first);
    indents.setLeftMargin(left);
    indents.setRightMargin(right);
    QTextCursor cursor(RtfText());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(indents);
}

const QList<TWPLine>& TWPRenderer::Lines() {
    Source& source = Current();
    QTextDocument* document = source.document;
    // Setting the width lays the whole document out again, even when it is unchanged.
    if (document->pageSize().isNull() || document->textWidth() != m_wrapWidth)
        document->setTextWidth(m_wrapWidth);
    // A cell read in part reads on while its lines end above the depth painted.
    while (source.storage && source.lines.Complete() && source.storage->ReadMore()) {
    }
    return source.lines.Lines();
}

void TWPRenderer::SetDepthLimit(qreal twips) {
    Current().lines.SetDepthLimit(twips);
}

int TWPRenderer::LineCount() {
    return int(Lines().size());
}

QList<int> TWPRenderer::LineStarts() {
    Lines();
    return Current().lines.LineStarts();
}

int TWPRenderer::PaintToCanvas(QPainter* canvas, int left, int top, int width, int height,
                               int firstLine, int mode) {
    firstLine = std::max(0, firstLine);
    if (!canvas || !canvas->device() || width <= 0 || height <= 0)
        return firstLine;
    // Printers may resolve differently across and down; a given resolution is square.
    const int dotsPerInchX =
        m_canvasResolution > 0 ? m_canvasResolution : canvas->device()->logicalDpiX();
    const int dotsPerInchY =
        m_canvasResolution > 0 ? m_canvasResolution : canvas->device()->logicalDpiY();
    const qreal scaleX = TWPTextLines::Scale(m_zooming, dotsPerInchX);
    const qreal scaleY = TWPTextLines::Scale(m_zooming, dotsPerInchY);
    if (scaleX <= 0 || scaleY <= 0)
        return firstLine;
    if (!HasPageLayout())
        m_wrapWidth = std::max<qreal>(1, width / scaleX);

    const qreal heightInTwips = height / scaleY;
    // Only the lines down to the rectangle's bottom are laid out (from the first line
    // painted, whose top is found first).
    TWPTextLines& depth = Current().lines;
    depth.SetDepthLimit(firstLine == 0 ? heightInTwips : std::numeric_limits<qreal>::infinity());
    const QList<TWPLine>& lines = Lines();
    if (firstLine >= lines.size())
        return firstLine;
    // The first painted line sits at the top of the rectangle; from the start of the
    // document the page's top margin and the first paragraph's spacing stay above it.
    const qreal origin = firstLine == 0 ? 0 : lines[firstLine].Top;
    int end = firstLine;
    while (end < lines.size() && m_page.Top + lines[end].Bottom - origin <= heightInTwips + 1e-6)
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
    canvas->scale(scaleX, scaleY);
    canvas->translate(m_page.Left, m_page.Top - origin);
    // Text without a colour of its own is black, on screen and on paper.
    canvas->setPen(Qt::black);
    TWPLabelLayout* layout = TWPLabelLayout::Of(Current().document);
    // Right-aligned and centred lines end at, or are centred in, the rectangle.
    const qreal slack = m_page.Slack(width / scaleX);
    for (int i = firstLine; i < end; ++i) {
        const TWPLine& line = lines[i];
        const QTextLayout* block = line.Block.layout();
        const qreal shift = layout->AlignmentShift(line.Block, slack);
        block->lineAt(line.LineInBlock).draw(canvas, block->position() + QPointF(shift, 0));
        canvas->translate(shift, 0);
        layout->DrawLeaders(canvas, line.Block, line.LineInBlock);
        canvas->translate(-shift, 0);
    }
    canvas->restore();
    return end;
}

bool TWPRenderer::FitsPage() {
    const qreal height = m_page.Height - m_page.Top;
    // The first line that ends below the limit is the last one listed.
    Current().lines.SetDepthLimit(height);
    Lines();
    return Current().lines.Bottom() <= height + 1e-6;
}

int TWPRenderer::TextHeight(int screenPixelsPerInch) {
    Current().lines.SetDepthLimit(std::numeric_limits<qreal>::infinity());
    Lines();
    const qreal bottom = Current().lines.Bottom();
    if (bottom <= 0)
        return 0;
    return TWPTextLines::ToPixels(m_page.Top + bottom,
                                  TWPTextLines::Scale(m_zooming, screenPixelsPerInch));
}
