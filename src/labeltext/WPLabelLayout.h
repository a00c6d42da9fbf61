#pragma once

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QSizeF>
#include <QTextBlock>
#include <QTextBlockFormat>

#include <cstdint>
#include <limits>
#include <memory>

class SymbolFontCache;

// The layout of a label document: paragraphs top to bottom, each wrapped at the
// document's text width with its indents, alignment and tab stops, as Qt's own
// document layout places them (label documents hold no tables, frames or lists).
//
// Unlike Qt's layout it lays out only as deep as it is asked to: down to the first
// line that ends below the depth limit, even in the middle of a paragraph, and only
// when the lines are asked for (drawing, hit tests, a block's place, the size), never
// in the background. What a label cannot show costs nothing, however long the text
// below it is. A change lays out again only the changed paragraphs: those below keep
// their lines and move with them, and views are asked to redraw only what moved.
class TWPLabelLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit TWPLabelLayout(QTextDocument* document);

    // The layout of a label document, installed on it once (LabelDocument::Configure
    // gives it the label layout device).
    static TWPLabelLayout* Of(QTextDocument* document);

    // How deep, in twips from the top, lines are laid out; unlimited unless set. A
    // shallower limit keeps what is laid out already.
    qreal DepthLimit() const { return m_limit; }
    void SetDepthLimit(qreal twips);

    // Lays the document out down to the depth limit; true when that took in every line.
    bool LayOut() const;

    // The paragraphs laid out, from the first; the last may be laid out only partly.
    int BlocksLaidOut() const;
    QTextBlock BlockLaidOut(int index) const { return m_places.at(index).block; }

    // Bottom of the last line laid out, in twips.
    qreal Bottom() const;

    // The program's font cache: text in fonts that are not installed is laid out in
    // the family the font database would find for them, looked up once per name.
    void SetFonts(std::shared_ptr<SymbolFontCache> fonts) { m_fonts = std::move(fonts); }

    // Whether the paragraphs' layouts keep their shaped glyphs between drawings (Qt's
    // text engine otherwise shapes every line again each time it is drawn): for the
    // document a view draws again and again, the editor's; off unless set.
    void SetKeepsGlyphs(bool keeps) { m_keepsGlyphs = keeps; }

    // Counts every change of what is laid out (paragraphs laid out, forgotten or
    // changed): views that keep lines of the layout look again when it moved on.
    std::uint64_t Generation() const { return m_generation; }

    // How many times a paragraph was laid out since the layout was made, for checks
    // of how much work a document costs.
    int BlockLayoutCount() const { return m_blockLayoutCount; }

    // Draws the tab leaders of a paragraph laid out, of one of its lines or all (-1),
    // which Qt's text engine leaves out; draw() draws them, and so must a view that
    // draws lines one by one.
    void DrawLeaders(QPainter* painter, const QTextBlock& block, int line = -1) const;

    // The lines are laid out at the document's text width, and every view shows them
    // in a rectangle of whole device pixels a little wider or narrower (by slack
    // twips): a right-aligned paragraph moves by all of it, a centred one by half, so
    // that its lines end at, or are centred in, the rectangle; left-aligned and
    // justified paragraphs stay, and no line breaks elsewhere. Returns the move in
    // twips, for views that draw lines one by one.
    qreal AlignmentShift(const QTextBlock& block, qreal slack) const;

    // The slack of the view that draws the layout itself (the editor), applied by
    // draw(), hitTest() and blockBoundingRect(); 0 unless set.
    qreal AlignmentSlack() const { return m_slack; }
    void SetAlignmentSlack(qreal twips);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    // A merge field stands on the baseline as its text would (Qt's default puts an
    // object's bottom there), with the size of its text (TFieldObject).
    void resizeInlineObject(QTextInlineObject item, int position,
                            const QTextFormat& format) override;

private:
    struct Place {
        QTextBlock block;
        // Where the paragraph above ended, and the spacing between them.
        qreal top = 0;
        qreal space = 0;
        qreal bottom = 0;
        bool partial = false;
    };

    // Forgets the places from paragraph index count on, and their paragraphs' lines.
    void Keep(int count) const;
    // Forgets the places only, for paragraphs that may be gone.
    void Forget(int count) const;
    // Lays one paragraph out from y; false when it stopped at the depth limit.
    bool LayOutBlock(const QTextBlock& block, Place& place, qreal y) const;
    // The first of the paragraphs below a change, moved to start at y, when it needs no
    // new lines there: its spacing is the same and it ends above the depth limit.
    bool MoveBelow(Place& place, qreal y) const;
    // Drops the paragraphs below a change that were not taken back, with their lines.
    void DropBelow() const;
    // Asks views to draw again the band of the label from top to bottom, in twips.
    void Repaint(qreal top, qreal bottom) const;
    qreal Left() const;
    // The formats the paragraph's layout draws in where they differ from the document's.
    void SetLayoutFormats(const QTextBlock& block) const;
    void ReportSize();

    mutable QList<Place> m_places;
    // The paragraphs below the last change, whose lines are kept until the changed
    // ones above them are laid out again: paragraph numbers from m_belowFrom on.
    mutable QList<Place> m_below;
    mutable int m_belowFrom = 0;
    // The paragraphs the document had at the last change.
    int m_blockCount = 1;
    // Where the changed paragraphs start, when they are still to be redrawn.
    mutable qreal m_changedTop = -1;
    // The paragraph laid out last ended below the limit, or the document is done.
    mutable bool m_stopped = false;
    mutable bool m_complete = false;
    mutable qreal m_width = -2;
    mutable qreal m_contentsWidth = 0;
    mutable int m_blockLayoutCount = 0;
    mutable std::uint64_t m_generation = 0;
    qreal m_limit = std::numeric_limits<qreal>::infinity();
    qreal m_slack = 0;
    bool m_keepsGlyphs = false;
    QSizeF m_reportedSize;
    std::shared_ptr<SymbolFontCache> m_fonts;
};
