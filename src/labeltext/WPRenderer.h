#pragma once

#include "WPRtfStorage.h"
#include "WPTextLines.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <unordered_map>

class QPainter;
class QTextDocument;

// Paints label documents into rectangles of any paint device (an image, a printer, a
// PDF) without a window. The document is laid out once in twips at the page width and
// drawn scaled to the device and the zoom, so its lines break the same everywhere.
//
// The renderer lays out and draws the document it is given, not a copy: the page view
// assigns up to 200 cells in turn for every paint, and each keeps its layout from
// paint to paint until its text or the width changes. A cell's storage is read only as
// deep as the renderer paints. A source must stay while it is the renderer's document
// or be destroyed (the renderer then falls back to an empty document of its own).
class TWPRenderer {
public:
    // PaintOptions values.
    static constexpr std::uint8_t PaintForScreen = 0;
    static constexpr std::uint8_t PaintForPrinter = 4;
    // PaintToCanvas modes: draw, or only count the lines that fit.
    static constexpr int PaintModeMeasure = 0;
    static constexpr int PaintModeDraw = 1;

    // fonts: the program's font cache, for the renderer's own document; its own when null.
    explicit TWPRenderer(std::shared_ptr<SymbolFontCache> fonts = nullptr);
    ~TWPRenderer();
    TWPRenderer(const TWPRenderer&) = delete;
    TWPRenderer& operator=(const TWPRenderer&) = delete;

    // The document of the last Assign, read whole, or the renderer's own before any.
    QTextDocument* RtfText();
    const QTextDocument* RtfText() const;
    void Assign(QTextDocument* source);
    // A cell's text: read only as far as the renderer lays it out.
    void Assign(TWPRtfStorage& storage);

    // Zoom in percent.
    int Zooming() const { return m_zooming; }
    void SetZooming(int percent);

    std::uint8_t PaintOptions() const { return m_paintOptions; }
    void SetPaintOptions(std::uint8_t options) { m_paintOptions = options; }

    // Resolution the canvas is drawn at, in dots per inch; 0 (the default) takes the
    // logical resolutions of the painter's device, across and down.
    int CanvasResolution() const { return m_canvasResolution; }
    void SetCanvasResolution(int dotsPerInch) { m_canvasResolution = dotsPerInch; }

    // All in twips. The text wraps at width - left - right and starts left twips in and
    // top twips down. A width of 0 or less removes the page layout: PaintToCanvas then
    // wraps at its own width.
    void SetPageLayout(int left, int right, int top, int bottom, int width, int height);
    bool HasPageLayout() const { return m_page.IsSet(); }
    int PageWidth() const { return m_page.Width; }
    int PageHeight() const { return m_page.Height; }

    // Paragraph indents in twips, for every paragraph of the document (the source's own).
    void SetIndents(int first, int left, int right);

    // Paints the lines from firstLine on into the rectangle (device pixels of the
    // painter) while each fits the height completely, stopping at the first that does
    // not; nothing is drawn outside the rectangle. The lines break at the page's width;
    // right-aligned ones end at the rectangle's right edge and centred ones are centred
    // in its width, whole device pixels that the page's twips rarely fill exactly.
    // Mode PaintModeDraw draws, any other mode only measures. Returns the number of the
    // first line not painted (the line count when all fitted).
    int PaintToCanvas(QPainter* canvas, int left, int top, int width, int height, int firstLine,
                      int mode);

    // Height of the formatted text (bottom of its last line; 0 for no text) in pixels
    // of a screen of this resolution at the current zoom.
    int TextHeight(int screenPixelsPerInch);

    // Whether every line of the current document ends within the page's height (from
    // its top margin down): what a painting of the whole page shows in full. Lays out
    // only as deep as the page.
    bool FitsPage();

    // How deep the current document's lines are laid out, in twips; PaintToCanvas sets
    // it to the depth it paints.
    void SetDepthLimit(qreal twips);

    // The layout as it stands, for checks: line count and each line's first offset.
    int LineCount();
    QList<int> LineStarts();

    // Sources whose lines are kept; beyond this many the least recently used go.
    static constexpr std::size_t CacheLimit = 512;
    std::size_t KnownSources() const { return m_sources.size(); }

private:
    struct Source;

    Source& Current() const;
    Source& Watch(QTextDocument* document);
    const QList<TWPLine>& Lines();
    void Forget(const QTextDocument* source);

    std::shared_ptr<SymbolFontCache> m_fonts;
    // The renderer's own document: before any Assign, and for Assign(nullptr).
    TWPRtfStorage m_ownText;
    std::unique_ptr<Source> m_own;
    std::unordered_map<const QTextDocument*, std::unique_ptr<Source>> m_sources;
    Source* m_current = nullptr;
    std::uint64_t m_clock = 0;
    // -1: no wrapping.
    qreal m_wrapWidth = -1;
    int m_zooming = 100;
    std::uint8_t m_paintOptions = PaintForScreen;
    int m_canvasResolution = 0;
    TWPPageLayout m_page;
};
