#pragma once

#include <QList>
#include <QMetaObject>
#include <QTextBlock>

#include <algorithm>
#include <cstdint>

class QTextDocument;
class TWPLabelLayout;

// One line of a laid-out label document. Lengths are twips from the top left of the
// document; Start is the document offset of the line's first character.
struct TWPLine {
    QTextBlock Block;
    int LineInBlock = 0;
    int Start = 0;
    qreal Top = 0;
    qreal Bottom = 0;
};

// The lines of one label document as its layout (TWPLabelLayout) breaks them, at the
// document's text width. The editor and the renderer both read their lines from here,
// so they agree on every break and every height. The list is kept until the document's
// content, its text width or the depth changes. Watching a document sets its wrapping:
// at word boundaries, and anywhere in a word too long for a line.
class TWPTextLines {
public:
    explicit TWPTextLines(QTextDocument* document);
    ~TWPTextLines();
    TWPTextLines(const TWPTextLines&) = delete;
    TWPTextLines& operator=(const TWPTextLines&) = delete;

    // The lines from the top down to the depth limit: the first line that ends below
    // it is the last one laid out and listed. Only those lines are laid out, even in
    // the middle of a paragraph, so hidden text below a label costs nothing.
    const QList<TWPLine>& Lines();
    int LineCount() { return int(Lines().size()); }
    QList<int> LineStarts();

    // How deep, in twips from the top, lines are collected; unlimited unless set. The
    // layout is laid out at least that deep when the lines are asked for, also when
    // another view of the document has set a shallower limit since.
    qreal DepthLimit() const;
    void SetDepthLimit(qreal twips);
    // Every line of the document is listed: none lies below the depth limit.
    bool Complete();

    // Bottom of the last line listed in twips; 0 for a document without characters.
    // Below the depth limit when the document goes on below it.
    qreal Bottom();

    // Forget the lines, for a re-layout the document cannot announce.
    void Invalidate() { m_valid = false; }

    // Device pixels per twip at a zoom (percent) on a device of the given resolution.
    static qreal Scale(int zooming, qreal dotsPerInch);

    // A height in twips as whole device pixels; a partly covered pixel counts.
    static int ToPixels(qreal twips, qreal scale);

private:
    QTextDocument* m_document;
    TWPLabelLayout* m_layout;
    QMetaObject::Connection m_contentsConnection;
    QMetaObject::Connection m_layoutConnection;
    QList<TWPLine> m_lines;
    qreal m_width = -1;
    qreal m_limit;
    // The layout's generation the lines were listed from: others who lay the same
    // document out (a second renderer) may have moved it on.
    std::uint64_t m_generation = 0;
    bool m_valid = false;
    bool m_complete = true;
};

// The page a label's text is laid out on, in twips, as SetPageLayout gives it to the
// editor and the renderer alike: the text wraps at Width - Left - Right (never
// narrower than a twip). A Width of 0 or less means no page layout.
struct TWPPageLayout {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int Width = 0;
    int Height = 0;

    bool IsSet() const { return Width > 0; }
    int WrapWidth() const { return std::max(1, Width - Left - Right); }

    // How much wider (negative: narrower) than the page a rectangle of whole device
    // pixels is, in twips: the lines wrap at the page's width, and right-aligned and
    // centred ones are moved by this (TWPLabelLayout::AlignmentShift) to end at, or be
    // centred in, the rectangle they are shown in. 0 without a page layout, where the
    // lines wrap at the rectangle's own width.
    qreal Slack(qreal rectangleTwips) const {
        return IsSet() ? rectangleTwips - Left - Right - WrapWidth() : 0;
    }
};
