#include "WPLabelLayout.h"

#include "FieldObject.h"
#include "fonts/SymbolFontCache.h"
#include "rtf/LabelDocumentFormat.h"

#include <QFontMetricsF>
#include <QMetaMethod>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Paragraphs of a right-to-left script mirror their alignment, as Qt's layout does.
Qt::Alignment VisualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// The alignment a paragraph's lines are placed by, left or right as seen.
Qt::Alignment BlockAlignment(const QTextBlock& block, const QTextOption& documentOption) {
    const QTextBlockFormat format = block.blockFormat();
    return VisualAlignment(block.textDirection(), format.hasProperty(QTextFormat::BlockAlignment)
                                                      ? format.alignment()
                                                      : documentOption.alignment());
}

// Qt's text engine measures in 1/64 units.
qreal Fixed(qreal length) {
    return std::round(length * 64) / 64;
}

// Qt's layout cuts vertical lengths (spacing, line heights) to those units.
qreal FixedDown(qreal length) {
    return std::trunc(length * 64) / 64;
}

// Marks the formats the layout gives a paragraph's layout for its font families.
constexpr int LayoutFamilyProperty = QTextFormat::UserProperty + 0x4c46;

// Lines are laid out at a width; a document without one does not wrap.
constexpr qreal UnwrappedWidth = 1e7;

// Paragraph spacing collapses: the larger of the space below the paragraph above
// and the space above this one. Lengths are the document's unit (twips). Space above
// the first paragraph stays above it, as in LibreOffice and Word (Qt's layout drops
// it), so it counts in what fits a label.
qreal SpaceAbove(const QTextBlock& block) {
    const QTextBlock previous = block.previous();
    const qreal above = block.blockFormat().topMargin();
    return FixedDown(previous.isValid() ? std::max(above, previous.blockFormat().bottomMargin())
                                        : above);
}

// A band redrawn spans every x: right-aligned and centred lines are drawn moved.
constexpr qreal Everywhere = 1e9;

// How far above and below its lines a paragraph's glyphs may reach (accents, tall
// capitals and descenders of large sizes): half its tallest line.
qreal InkReach(const QTextLayout* lines) {
    qreal reach = 0;
    for (int i = 0; i < lines->lineCount(); ++i)
        reach = std::max(reach, lines->lineAt(i).height());
    return reach / 2;
}

} // namespace

TWPLabelLayout::TWPLabelLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document), m_blockCount(document->blockCount()) {}

TWPLabelLayout* TWPLabelLayout::Of(QTextDocument* document) {
    // Asked for its layout, a document without one would first make Qt's.
    auto* layout = document->findChild<TWPLabelLayout*>(QString(), Qt::FindDirectChildrenOnly);
    if (layout && document->documentLayout() == layout)
        return layout;
    layout = new TWPLabelLayout(document);
    document->setDocumentLayout(layout);
    return layout;
}

void TWPLabelLayout::SetDepthLimit(qreal twips) {
    if (twips > m_limit && m_stopped && !m_complete) {
        // The paragraph cut at the old limit is laid out again, deeper.
        if (!m_places.isEmpty() && m_places.last().partial)
            Keep(int(m_places.size()) - 1);
        m_stopped = false;
    }
    m_limit = twips;
    ReportSize();
}

void TWPLabelLayout::ReportSize() {
    // A view that follows the size (the editor's text item) gets it now; for others,
    // and while the layout is kept quiet (a label read on another thread), the layout
    // waits until the lines are asked for.
    static const QMetaMethod sizeChanged =
        QMetaMethod::fromSignal(&QAbstractTextDocumentLayout::documentSizeChanged);
    if (signalsBlocked() || !isSignalConnected(sizeChanged) || document()->pageSize().isNull())
        return;
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit documentSizeChanged(size);
    }
}

qreal TWPLabelLayout::Left() const {
    return document()->documentMargin();
}

void TWPLabelLayout::Keep(int count) const {
    DropBelow();
    if (count >= m_places.size())
        return;
    count = std::max(0, count);
    // Paragraphs no longer laid out keep no lines of an old layout.
    for (qsizetype i = count; i < m_places.size(); ++i)
        m_places[i].block.clearLayout();
    Forget(count);
}

void TWPLabelLayout::Forget(int count) const {
    if (count >= m_places.size())
        return;
    m_places.resize(std::max(0, count));
    ++m_generation;
    m_stopped = false;
    m_complete = false;
}

bool TWPLabelLayout::LayOut() const {
    QTextDocument* document = this->document();
    const qreal width = document->pageSize().width();
    if (width != m_width) {
        Keep(0);
        m_width = width;
        m_contentsWidth = 0;
    }
    // A null page size means no view has given the document a width yet.
    if (m_stopped || document->pageSize().isNull())
        return m_complete;
    QTextBlock block = m_places.isEmpty() ? document->begin() : m_places.last().block.next();
    qreal y = m_places.isEmpty() ? document->documentMargin() : m_places.last().bottom;
    bool goesOn = true;
    for (; block.isValid() && goesOn; block = block.next()) {
        Place place;
        place.block = block;
        if (!m_below.isEmpty() && m_places.size() == m_belowFrom) {
            // The changed paragraphs are laid out: below them only what moved is drawn
            // again, and the lines that did not move are kept.
            if (m_changedTop >= 0) {
                Repaint(m_changedTop, y == m_below.first().top ? y : Everywhere);
                m_changedTop = -1;
            }
            Place kept = m_below.takeFirst();
            ++m_belowFrom;
            if (MoveBelow(kept, y)) {
                m_places.append(kept);
                y = kept.bottom;
                ++m_generation;
                continue;
            }
            // Its spacing changed, or it reaches the depth limit: laid out anew, it
            // may take another height, and what is below it is drawn again.
            Repaint(y, Everywhere);
        }
        goesOn = LayOutBlock(block, place, y);
        m_places.append(place);
        ++m_generation;
        y = place.bottom;
    }
    DropBelow();
    if (m_changedTop >= 0) {
        Repaint(m_changedTop, Everywhere);
        m_changedTop = -1;
    }
    m_stopped = true;
    m_complete =
        goesOn ? true : !m_places.last().partial && !m_places.last().block.next().isValid();
    return m_complete;
}

bool TWPLabelLayout::MoveBelow(Place& place, qreal y) const {
    const QTextBlock& block = place.block;
    QTextLayout* lines = block.layout();
    if (!block.isVisible() || !lines || lines->lineCount() == 0 || place.partial)
        return false;
    if (SpaceAbove(block) != place.space)
        return false;
    const qreal shift = y - place.top;
    const QTextLine last = lines->lineAt(lines->lineCount() - 1);
    if (lines->position().y() + shift + last.y() + last.height() > m_limit)
        return false;
    if (shift != 0) {
        lines->setPosition(lines->position() + QPointF(0, shift));
        place.top = y;
        place.bottom += shift;
    }
    return true;
}

void TWPLabelLayout::DropBelow() const {
    // Paragraphs no longer laid out keep no lines of an old layout.
    for (Place& place : m_below)
        place.block.clearLayout();
    m_below.clear();
}

void TWPLabelLayout::Repaint(qreal top, qreal bottom) const {
    // With the glyphs that reach out of the band's lines, and those reaching into it.
    const qreal reach = std::clamp<qreal>((bottom - top) / 2, 60, 720);
    auto* self = const_cast<TWPLabelLayout*>(this);
    emit self->update(QRectF(-Everywhere, top - reach, 2 * Everywhere, bottom - top + 2 * reach));
}

bool TWPLabelLayout::LayOutBlock(const QTextBlock& block, Place& place, qreal y) const {
    place.top = y;
    place.bottom = y;
    if (!block.isVisible())
        return true;
    ++m_blockLayoutCount;
    QTextDocument* document = this->document();
    const QTextBlockFormat format = block.blockFormat();
    place.space = SpaceAbove(block);
    y += place.space;

    const Qt::LayoutDirection direction = block.textDirection();
    // Qt's layout takes indents, and its text engine tab stops, in pixels of 96 per
    // inch of the layout's device.
    const qreal engineScale = paintDevice() ? paintDevice()->logicalDpiY() / 96.0 : 1.0;
    const qreal indent = format.indent() * document->indentWidth() * engineScale;
    const qreal leftMargin = format.leftMargin() + (direction == Qt::RightToLeft ? 0 : indent);
    const qreal rightMargin = format.rightMargin() + (direction == Qt::RightToLeft ? indent : 0);

    QTextOption option = document->defaultTextOption();
    option.setTextDirection(direction);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    // Set for each line that starts elsewhere than the one before, below.
    option.setTabs({});
    qreal tabsFrom = std::numeric_limits<qreal>::quiet_NaN();
    option.setAlignment(BlockAlignment(block, option));
    const qreal width = document->pageSize().width();
    if (format.nonBreakableLines() || width < 0)
        option.setWrapMode(QTextOption::ManualWrap);

    QTextLayout* lines = block.layout();
    lines->setCacheEnabled(m_keepsGlyphs);
    lines->setTextOption(option);
    SetLayoutFormats(block);
    const qreal frameLeft = Left();
    const qreal frameRight = width < 0 ? UnwrappedWidth : width - document->documentMargin();
    lines->setPosition(QPointF(frameLeft, y));
    const qreal top = y;
    // Negative indents never take a line outside the page.
    const qreal left = std::max(Fixed(frameLeft), Fixed(frameLeft) + Fixed(leftMargin));
    const qreal right = std::min(Fixed(frameRight), Fixed(frameRight) - Fixed(rightMargin));

    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    bool goesOn = true;
    qreal bottom = y;
    lines->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = lines->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qreal lineLeft = left;
        qreal lineRight = right;
        if (first) {
            if (direction == Qt::LeftToRight)
                lineLeft += Fixed(format.textIndent());
            else
                lineRight -= Fixed(format.textIndent());
        }
        if (!tabs.isEmpty() && !(lineLeft == tabsFrom)) {
            // Tab stops are twips from the label's left edge, as in Word and
            // LibreOffice's RTF; Qt's text engine measures from where the line starts.
            QList<QTextOption::Tab> fromLine = tabs;
            for (QTextOption::Tab& tab : fromLine)
                tab.position = (tab.position - (lineLeft - frameLeft)) / engineScale;
            option.setTabs(fromLine);
            lines->setTextOption(option);
            tabsFrom = lineLeft;
        }
        line.setLineWidth(lineRight - lineLeft);
        if (Fixed(line.naturalTextWidth()) > lineRight - lineLeft) {
            // Too narrow for even one character: the line takes what it must, as in
            // Qt's layout, and the paragraph's later lines wrap at words only. Pages
            // made so far were laid out this way.
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                lines->setTextOption(option);
            }
            line.setLineWidth(std::max<qreal>(line.naturalTextWidth(), lineRight - lineLeft));
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WordWrap);
                lines->setTextOption(option);
            }
        }

        // Line heights as Qt's layout has them: whole units from line to line.
        const qreal natural = std::ceil(line.ascent() + line.descent() + line.leading());
        const qreal advance = FixedDown(format.lineHeight(natural, 1));
        qreal adjustment = 0;
        const qreal lineBottom = FixedDown(format.lineHeight(line.height(), 1));
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = FixedDown(line.ascent() + std::max<qreal>(line.leading(), 0)) -
                         FixedDown(advance * 4 / 5);
        else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = FixedDown(line.height()) - advance;
        line.setPosition(QPointF(lineLeft - frameLeft, y - top - adjustment));
        bottom = y + lineBottom;
        y += advance;
        m_contentsWidth =
            std::max(m_contentsWidth, line.x() + line.naturalTextWidth() + frameLeft + rightMargin);
        if (top + line.y() + line.height() > m_limit) {
            goesOn = false;
            place.partial = line.textStart() + line.textLength() < block.length() - 1;
            break;
        }
    }
    lines->endLayout();
    place.bottom = std::max(y, bottom);
    return goesOn;
}

// A family the font database does not have makes it search fontconfig, for every
// size and style and again whenever its small cache forgets it; and a long word is
// measured whole before it is broken, so a paragraph naming thousands of fonts from
// elsewhere would be searched thousands of times. The paragraph's layout is told the
// family found once per name instead; the document keeps the names.
//
// Qt makes small capitals at the screen's resolution, a few twips high on the label
// layout's device: its layout is given them as capitals at Qt's 0.7 of the size.
void TWPLabelLayout::SetLayoutFormats(const QTextBlock& block) const {
    QTextLayout* lines = block.layout();
    // Formats others gave the paragraph's layout (an input method's) stay.
    QList<QTextLayout::FormatRange> formats;
    for (const QTextLayout::FormatRange& range : lines->formats())
        if (!range.format.hasProperty(LayoutFamilyProperty))
            formats.append(range);
    const qsizetype others = formats.size();
    const auto add = [&](int start, int length, const QTextCharFormat& format) {
        if (formats.size() > others && formats.last().start + formats.last().length == start &&
            formats.last().format == format)
            formats.last().length += length;
        else
            formats.append(QTextLayout::FormatRange{start, length, format});
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat charFormat = fragment.charFormat();
        QString family;
        if (m_fonts) {
            const QStringList names = charFormat.fontFamilies().toStringList();
            if (!names.isEmpty())
                family = m_fonts->LayoutFamily(names.first());
        }
        const bool smallCaps = charFormat.fontCapitalization() == QFont::SmallCaps;
        if (family.isEmpty() && !smallCaps)
            continue;
        QTextCharFormat format;
        if (!family.isEmpty())
            format.setFontFamilies(QStringList{family});
        format.setProperty(LayoutFamilyProperty, true);
        const int start = fragment.position() - block.position();
        if (!smallCaps) {
            add(start, fragment.length(), format);
            continue;
        }
        const qreal points = charFormat.font().resolve(document()->defaultFont()).pointSizeF();
        const QString text = fragment.text();
        for (qsizetype i = 0; i < text.size();) {
            const bool lower = text[i].isLower();
            qsizetype end = i + 1;
            while (end < text.size() && text[end].isLower() == lower)
                ++end;
            QTextCharFormat part = format;
            part.setFontCapitalization(lower ? QFont::AllUppercase : QFont::MixedCase);
            if (lower && points > 0)
                part.setFontPointSize(points * 0.7);
            add(start + int(i), int(end - i), part);
            i = end;
        }
    }
    // Setting the same again would only mark the paragraph changed.
    if (formats != lines->formats())
        lines->setFormats(formats);
}

int TWPLabelLayout::BlocksLaidOut() const {
    LayOut();
    return int(m_places.size());
}

qreal TWPLabelLayout::Bottom() const {
    LayOut();
    for (auto it = m_places.crbegin(); it != m_places.crend(); ++it) {
        const QTextLayout* lines = it->block.layout();
        if (it->block.isVisible() && lines && lines->lineCount() > 0) {
            const QTextLine last = lines->lineAt(lines->lineCount() - 1);
            return lines->position().y() + last.y() + last.height();
        }
    }
    return 0;
}

qreal TWPLabelLayout::AlignmentShift(const QTextBlock& block, qreal slack) const {
    const Qt::Alignment alignment = BlockAlignment(block, document()->defaultTextOption());
    // In the text engine's units, as the layout's own positions are: views that draw
    // the layout from other origins then put its glyphs on the same sub-pixels.
    if (alignment & Qt::AlignJustify)
        return 0;
    if (alignment & Qt::AlignRight)
        return Fixed(slack);
    if (alignment & Qt::AlignHCenter)
        return Fixed(slack / 2);
    return 0;
}

void TWPLabelLayout::SetAlignmentSlack(qreal twips) {
    if (twips == m_slack)
        return;
    m_slack = twips;
    emit update();
}

void TWPLabelLayout::draw(QPainter* painter, const PaintContext& context) {
    LayOut();
    const QRectF clip = context.clip;
    for (const Place& place : std::as_const(m_places)) {
        const QTextBlock& block = place.block;
        QTextLayout* lines = block.layout();
        if (!block.isVisible() || !lines || lines->lineCount() == 0)
            continue;
        const QRectF area = blockBoundingRect(block);
        // A paragraph next to the clip may reach into it.
        const qreal reach = clip.isValid() ? InkReach(lines) : 0;
        if (clip.isValid() && area.top() - reach > clip.bottom())
            break;
        if (clip.isValid() && area.bottom() + reach < clip.top())
            continue;
        const QPointF shift(AlignmentShift(block, m_slack), 0);

        // The paragraph's background spans the text width, wherever its lines sit.
        const QBrush background = block.blockFormat().background();
        if (background.style() != Qt::NoBrush)
            painter->fillRect(area.translated(-shift), background);

        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int from = selection.cursor.selectionStart() - start;
            const int to = selection.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from) {
                QTextLayout::FormatRange range;
                range.start = from;
                range.length = to - from;
                range.format = selection.format;
                selections.append(range);
            } else if (!selection.cursor.hasSelection() &&
                       selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(selection.cursor.position())) {
                // A full-width selection marks the whole line the cursor is on.
                const QTextLine line =
                    lines->lineForTextPosition(selection.cursor.position() - start);
                if (line.isValid()) {
                    QTextLayout::FormatRange range;
                    range.start = line.textStart();
                    range.length = std::max(1, line.textLength());
                    range.format = selection.format;
                    selections.append(range);
                }
            }
        }
        painter->setPen(context.palette.color(QPalette::Text));
        lines->draw(painter, shift, selections, clip);
        painter->save();
        painter->translate(shift);
        DrawLeaders(painter, block);
        painter->restore();
        const int cursor = context.cursorPosition;
        if (cursor >= start && cursor < start + length)
            lines->drawCursor(painter, shift, cursor - start);
    }
}

// Qt's text engine draws no tab leaders: the leader's character is repeated across
// the tab's gap in the tab's font, on a grid from the label's edge, so that leaders
// of lines one above the other line up.
void TWPLabelLayout::DrawLeaders(QPainter* painter, const QTextBlock& block, int lineNumber) const {
    const QTextBlockFormat format = block.blockFormat();
    const QString leaders = format.stringProperty(LabelDocument::TabLeadersProperty);
    if (leaders.isEmpty())
        return;
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    const QTextLayout* lines = block.layout();
    if (!lines)
        return;
    const QString text = block.text();
    const QPointF origin = lines->position();
    QTextBlock::iterator fragment = block.begin();
    for (qsizetype i = text.indexOf(u'\t'); i >= 0; i = text.indexOf(u'\t', i + 1)) {
        const QTextLine line = lines->lineForTextPosition(int(i));
        if (!line.isValid() || (lineNumber >= 0 && line.lineNumber() != lineNumber))
            continue;
        const qreal from = origin.x() + line.cursorToX(int(i));
        const qreal to = origin.x() + line.cursorToX(int(i) + 1);
        // The stop the tab went to is the first beyond where it starts.
        qsizetype stop = 0;
        while (stop < tabs.size() && Left() + tabs[stop].position <= from)
            ++stop;
        if (stop >= tabs.size() || stop >= leaders.size() || leaders[stop] == u' ')
            continue;
        const char16_t leader = leaders[stop] == u'm'   ? u'\u00B7'
                                : leaders[stop] == u't' ? u'_'
                                                        : leaders[stop].unicode();
        while (!fragment.atEnd() && !fragment.fragment().contains(block.position() + int(i)))
            ++fragment;
        if (fragment.atEnd())
            break;
        const QTextCharFormat charFormat = fragment.fragment().charFormat();
        QFont font = charFormat.font().resolve(document()->defaultFont());
        if (leaders[stop] == u't')
            font.setBold(true);
        const qreal width = QFontMetricsF(font, paintDevice()).horizontalAdvance(QChar(leader));
        if (width <= 0)
            continue;
        const qreal first = std::ceil((from - Left()) / width) * width + Left();
        const int count = int((to - first) / width);
        if (count <= 0)
            continue;
        QTextLayout dots(QString(count, QChar(leader)), font, paintDevice());
        QTextOption option;
        option.setUseDesignMetrics(true);
        dots.setTextOption(option);
        dots.beginLayout();
        QTextLine dotLine = dots.createLine();
        dots.endLayout();
        if (!dotLine.isValid())
            continue;
        const qreal baseline = origin.y() + line.y() + line.ascent();
        painter->save();
        if (charFormat.hasProperty(QTextFormat::ForegroundBrush))
            painter->setPen(charFormat.foreground().color());
        dots.draw(painter, QPointF(first, baseline - dotLine.ascent()));
        painter->restore();
    }
}

int TWPLabelLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    LayOut();
    const bool exact = accuracy == Qt::ExactHit;
    const QTextLayout* found = nullptr;
    int foundStart = 0;
    qreal foundShift = 0;
    for (const Place& place : std::as_const(m_places)) {
        const QTextLayout* lines = place.block.layout();
        if (!place.block.isVisible() || !lines || lines->lineCount() == 0)
            continue;
        found = lines;
        foundStart = place.block.position();
        foundShift = AlignmentShift(place.block, m_slack);
        const QTextLine last = lines->lineAt(lines->lineCount() - 1);
        if (point.y() < lines->position().y() + last.y() + last.height())
            break;
    }
    if (!found)
        return exact ? -1 : 0;
    const QPointF inBlock = point - found->position() - QPointF(foundShift, 0);
    int index = 0;
    while (index + 1 < found->lineCount() &&
           inBlock.y() >= found->lineAt(index).y() + found->lineAt(index).height())
        ++index;
    const QTextLine line = found->lineAt(index);
    if (exact && (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height() ||
                  inBlock.x() < line.x() || inBlock.x() > line.x() + line.naturalTextWidth()))
        return -1;
    return foundStart + line.xToCursor(inBlock.x());
}

QSizeF TWPLabelLayout::documentSize() const {
    LayOut();
    const qreal width = m_width > 0 ? std::max(m_width, m_contentsWidth) : m_contentsWidth;
    return QSizeF(width, Bottom());
}

QRectF TWPLabelLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF TWPLabelLayout::blockBoundingRect(const QTextBlock& block) const {
    LayOut();
    const int number = block.blockNumber();
    if (number >= 0 && number < m_places.size() && m_places.at(number).block == block) {
        const QTextLayout* lines = block.layout();
        QRectF area = lines->boundingRect();
        area.moveTopLeft(lines->position() + QPointF(AlignmentShift(block, m_slack), 0));
        return area;
    }
    // A paragraph below the depth limit has no lines: it sits where the lines end.
    const qreal below = m_places.isEmpty() ? 0 : m_places.last().bottom;
    return QRectF(QPointF(Left(), below), QSizeF(0, 0));
}

void TWPLabelLayout::resizeInlineObject(QTextInlineObject item, int position,
                                        const QTextFormat& format) {
    const QTextCharFormat charFormat = format.toCharFormat();
    if (charFormat.objectType() != LabelDocument::FieldObjectType ||
        !handlerForObject(LabelDocument::FieldObjectType)) {
        QAbstractTextDocumentLayout::resizeInlineObject(item, position, format);
        return;
    }
    const TFieldObject::Size size = TFieldObject::Metrics(document(), charFormat);
    item.setWidth(size.width);
    item.setAscent(size.ascent);
    item.setDescent(size.descent);
}

void TWPLabelLayout::documentChanged(int from, int, int added) {
    QTextDocument* document = this->document();
    const int oldCount = m_blockCount;
    m_blockCount = document->blockCount();
    QTextBlock block = document->findBlock(from);
    if (!block.isValid())
        block = document->lastBlock();
    const int first = block.isValid() ? block.blockNumber() : 0;
    QTextBlock last = document->findBlock(std::max(from, from + added - 1));
    if (!last.isValid())
        last = block;
    // A paragraph starting right after the change starts at a paragraph mark the
    // change made: its text is not what it was.
    while (last.isValid() && last.next().isValid() && last.next().position() <= from + added)
        last = last.next();
    const int lastNumber = last.isValid() ? last.blockNumber() : first;

    // What was laid out, paragraph numbers before the change: the places, then those
    // kept below an earlier change not laid out again yet. The changed paragraphs'
    // places may name paragraphs the change removed: they are dropped unseen.
    QList<Place> old = m_places;
    if (!m_below.isEmpty() && m_belowFrom >= old.size()) {
        old.resize(m_belowFrom);
        old.append(m_below);
    }
    m_below.clear();
    const qsizetype keptFrom = qsizetype(lastNumber) + 1 - (m_blockCount - oldCount);
    // The band the changed paragraphs took, redrawn now; once laid out again, so is
    // the band they take then.
    const qreal top = first == 0               ? document->documentMargin()
                      : first - 1 < old.size() ? old[first - 1].bottom
                                               : 0;
    Repaint(top, keptFrom >= 1 && keptFrom <= old.size() ? old[keptFrom - 1].bottom : Everywhere);
    // The changed paragraphs lose their lines, as in Qt's layout; those below keep theirs.
    for (QTextBlock changed = block; changed.isValid() && changed.blockNumber() <= lastNumber;
         changed = changed.next())
        changed.clearLayout();
    if (keptFrom > first && keptFrom < old.size() && old[keptFrom].block == last.next()) {
        m_below = old.mid(keptFrom);
        m_belowFrom = lastNumber + 1;
    } else {
        // Nothing below is known to be unchanged: what was laid out there loses its lines.
        qsizetype below = std::max<qsizetype>(0, old.size() - keptFrom);
        for (QTextBlock next = last.next(); next.isValid() && below-- > 0; next = next.next())
            next.clearLayout();
    }
    Forget(first);
    m_changedTop = top;
    ++m_generation;
    ReportSize();
}
