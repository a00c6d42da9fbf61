#include "WPRenderer.h"

#include "LabelDocument.h"
#include "SymbolFonts.h"
#include "WPLabelLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

// One source's copy with its layout.
struct TWPRenderer::Copy {
    explicit Copy(const std::shared_ptr<SymbolFontCache>& fonts) : storage(fonts) {
        Document()->setUndoRedoEnabled(false);
        QObject::connect(Document(), &QTextDocument::contentsChange, Document(),
                         [this](int, int, int) {
                             // Changed through RtfText(): it no longer equals its source.
                             if (!filling)
                                 stale = true;
                         });
    }
    ~Copy() {
        for (const QMetaObject::Connection& connection : watches)
            QObject::disconnect(connection);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    QTextDocument* Document() { return storage.RtfText(); }

    void Fill(const QTextDocument* source) {
        filling = true;
        // Nothing is laid out while the text goes in; painting lays it out once, at
        // the page width, as deep as it paints.
        Document()->setPageSize(QSizeF(0, 0));
        storage.Assign(source);
        filling = false;
        stale = false;
    }

    TWPRtfStorage storage;
    TWPTextLines lines{storage.RtfText()};
    QList<QMetaObject::Connection> watches;
    std::uint64_t used = 0;
    bool stale = true;
    bool filling = false;
};

TWPRenderer::TWPRenderer(std::shared_ptr<SymbolFontCache> fonts)
    : m_fonts(fonts ? std::move(fonts) : std::make_shared<SymbolFontCache>()),
      m_own(std::make_unique<Copy>(m_fonts)), m_current(m_own.get()) {}

TWPRenderer::~TWPRenderer() = default;

TWPRenderer::Copy& TWPRenderer::Current() const {
    return *m_current;
}

QTextDocument* TWPRenderer::RtfText() {
    return Current().Document();
}

const QTextDocument* TWPRenderer::RtfText() const {
    return Current().Document();
}

void TWPRenderer::Assign(const QTextDocument* source) {
    if (!source) {
        m_own->Fill(nullptr);
        m_current = m_own.get();
        return;
    }
    if (source == Current().Document())
        return;
    auto found = m_copies.find(source);
    if (found == m_copies.end()) {
        if (m_copies.size() >= CacheLimit) {
            auto oldest = m_copies.end();
            for (auto it = m_copies.begin(); it != m_copies.end(); ++it)
                if (it->second.get() != m_current &&
                    (oldest == m_copies.end() || it->second->used < oldest->second->used))
                    oldest = it;
            if (oldest != m_copies.end())
                m_copies.erase(oldest);
        }
        auto copy = std::make_unique<Copy>(m_fonts);
        Copy* watched = copy.get();
        watched->watches.append(
            QObject::connect(source, &QTextDocument::contentsChange, watched->Document(),
                             [watched](int, int, int) { watched->stale = true; }));
        watched->watches.append(QObject::connect(source, &QObject::destroyed, watched->Document(),
                                                 [this, source] { Forget(source); }));
        found = m_copies.emplace(source, std::move(copy)).first;
    }
    Copy& copy = *found->second;
    if (copy.stale)
        copy.Fill(source);
    copy.used = ++m_clock;
    m_current = &copy;
}

// A source went away: its copy cannot be found again, but stays the renderer's
// document while it is the current one.
void TWPRenderer::Forget(const QTextDocument* source) {
    const auto found = m_copies.find(source);
    if (found == m_copies.end())
        return;
    std::unique_ptr<Copy> copy = std::move(found->second);
    m_copies.erase(found);
    for (const QMetaObject::Connection& connection : copy->watches)
        QObject::disconnect(connection);
    copy->watches.clear();
    if (copy.get() == m_current)
        m_orphan = std::move(copy);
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
    QTextDocument* document = RtfText();
    // Setting the width lays the whole document out again, even when it is unchanged.
    if (document->pageSize().isNull() || document->textWidth() != m_wrapWidth)
        document->setTextWidth(m_wrapWidth);
    return Current().lines.Lines();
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
    TWPLabelLayout* layout = TWPLabelLayout::Of(RtfText());
    for (int i = firstLine; i < end; ++i) {
        const TWPLine& line = lines[i];
        const QTextLine textLine = line.Block.layout()->lineAt(line.LineInBlock);
        textLine.draw(canvas, layout->blockBoundingRect(line.Block).topLeft());
        layout->DrawLeaders(canvas, line.Block, line.LineInBlock);
    }
    canvas->restore();
    return end;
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
