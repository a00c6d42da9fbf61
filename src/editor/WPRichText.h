#pragma once

#include "labeltext/WPRtfStorage.h"
#include "labeltext/WPTextLines.h"
#include "layouts/CustomLayout.h"
#include "rtf/LabelField.h"
#include "rtf/LabelPicture.h"

#include <QColor>
#include <QGraphicsView>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QTextFormat>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QGraphicsScene;
class QMimeData;
class QTextDocument;
class SymbolFontCache;
class TWPTextItem;

// Style bits of a writing attribute.
namespace WPStyle {
inline constexpr unsigned Bold = 1u << 0;
inline constexpr unsigned Italic = 1u << 1;
inline constexpr unsigned Underline = 1u << 2;
inline constexpr unsigned StrikeOut = 1u << 3;
} // namespace WPStyle

// The character attributes at the caret. FontNr and ColorNr index the control's font
// and colour tables; Size is in points. BGColorNr (-1 for none) and CharSpacing (extra
// twips between characters) are read and written back as they are.
struct TWPWritingAttr {
    int FontNr = 0;
    int ColorNr = 0;
    unsigned Style = 0;
    qreal Size = 10;
    int BGColorNr = -1;
    int CharSpacing = 0;

    bool operator==(const TWPWritingAttr&) const = default;
};

// Colours as Windows stores them: 0x00BBGGRR, red in the lowest byte.
namespace WPColor {
QColor FromWindows(std::uint32_t value);
std::uint32_t ToWindows(const QColor& color);

inline constexpr int StandardCount = 16;
// Black, maroon, green, olive, navy, purple, teal, gray, silver, red, lime, yellow,
// blue, fuchsia, aqua, white: the first entries of every colour table.
const std::array<QColor, StandardCount>& Standard();
const std::array<const char*, StandardCount>& StandardNames();
// A small sample of a colour for colour lists.
QIcon Swatch(const QColor& color);
} // namespace WPColor

// The rich-text editor laid over a label. It shows the label document's one twip
// layout scaled by Zooming x screen ppi / 1440, the same layout the renderer paints on
// the page view and on paper, so a zoom changes the size of the text and never where
// its lines break.
class TWPRichText : public QGraphicsView {
    Q_OBJECT

public:
    // fonts: the program's font cache; the control keeps its own when none is given.
    explicit TWPRichText(QWidget* parent = nullptr,
                         std::shared_ptr<SymbolFontCache> fonts = nullptr);
    ~TWPRichText() override;

    // Screen resolution the zoom refers to; the primary screen's logical dpi unless set.
    int ScreenPixelsPerInch() const { return m_screenPixelsPerInch; }
    void SetScreenPixelsPerInch(int pixelsPerInch);
    // The resolution the text is drawn at: the logical one times the device pixel
    // ratio of the control's screen.
    int DevicePixelsPerInch() const;

    // Lays the control over a rectangle of device pixels of another widget (the page
    // view), counted from that widget's origin snapped to the device grid, and draws
    // its text from the rectangle's top left at exactly those device pixels. The
    // control's own rectangle covers it in whole logical pixels; only the rectangle
    // itself is painted. Right-aligned and centred lines end at, or are centred in, the
    // first alignedWidth device pixels (all of the rectangle when -1): where the widget
    // beneath shows them, so that they do not move when the control opens.
    void PlaceOver(QWidget* anchor, const QRect& deviceRect, int alignedWidth = -1);
    // The height of the text area in device pixels: the rectangle's given to
    // PlaceOver, else the control's.
    int LabelHeight() const;

    void SetFocus();
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    int Zooming() const { return m_zooming; }
    void SetZooming(int percent);

    // Erases the whole text (one step of undo).
    void Clear();
    // Lays the text out again and repaints it.
    void Reformat();

    // All in twips: the text wraps at width - left - right, starting left twips in and
    // top twips down. Without a page layout (or with a width of 0) it wraps at the
    // control's own width.
    void SetPageLayout(int left, int right, int top, int bottom, int width, int height);
    bool HasPageLayout() const { return m_page.IsSet(); }
    // Paragraph indents in twips for the paragraphs of the selection.
    void SetIndents(int first, int left, int right);

    // Height of the formatted text in device pixels at the current zoom (bottom of the
    // last line, 0 for no text).
    int TextHeight();

    // How many lines of the text fit the label's height (TextHeight would not exceed
    // it with only them), and how many lines there are, counted down to labels times
    // the label's depth; Complete is false when the text goes on below that.
    struct LineFitCount {
        int Fitting = 0;
        int Lines = 0;
        bool Complete = true;
    };
    LineFitCount LineFit(int labels = 20);

    // Offsets count every character from the start, each paragraph end as one.
    int GetCaretPosition() const;
    void SetCaretPosition(int offset);
    void CaretToStart();
    // The caret where a click at this point of the control (logical pixels) puts it:
    // the nearest position in the label's layout.
    void SetCaretAt(const QPointF& point);

    TWPWritingAttr GetWritingAttr();
    // Applies to the selection, or to the insertion point; raises OnChange.
    void SetWritingAttr(const TWPWritingAttr& attr);

    // Index of a font name in the font table (without regard to case), added when absent.
    int FontIndex(const QString& name);
    QString FontName(int index) const;
    int FontCount() const { return int(m_fonts.size()); }
    // Entry i of the colour table; an invalid colour beyond its end.
    QColor ColorTableEntry(int index) const;
    // Index of a colour in the colour table, added when absent.
    int ColorIndex(const QColor& color);
    int ColorCount() const { return int(m_colors.size()); }

    // What the font database says about font names, asked once per name.
    SymbolFontCache& Fonts() const { return m_text->Fonts(); }

    void SelectAllText();
    // Selects n characters from the start of the selection (backwards when negative).
    void SetSelLength(int length);
    int SelStart() const;
    int SelLength() const;
    QString SelectedText() const;
    // Inserts plain text at the caret, replacing the selection, in the current
    // attributes.
    void InsertText(const QString& text);

    // The selection as RTF, HTML and plain text.
    void CopyToClipboard();
    void CutToClipboard();
    // Replaces the selection with the clipboard: RTF first (under any of its names,
    // or as plain text that is RTF), then a picture, then HTML, then plain text. HTML too deeply
    // nested or too large for Qt's parser comes as its text alone, with an OnNotice.
    void PasteFromClipboard();

    void Undo();
    void Redo();

    // Merge fields (LabelFields.h): one character each, in the caret's formatting.
    // Inserts a field at the caret in place of the selection.
    void InsertField(const TLabelField& field);
    // Asks for a numbering field's settings (TNumberFieldDialog) and inserts it.
    void InsertNumber();
    // The field the selection is, when it is exactly one field's character.
    std::optional<TLabelField> SelectedField() const;
    // Asks again for the settings of the numbering field at offset and changes them
    // (one step of undo); false when there is no numbering field there.
    bool EditNumberAt(int offset);

    // Barcodes (LabelBarcode.h), one character each as a field is. Their data can hold
    // the numbering field and the columns OfferedColumns gives (those the toolbar's
    // field list offers).
    std::function<QStringList()> OfferedColumns;
    // Asks for a barcode's settings (TBarcodeDialog) and inserts it at the caret.
    void InsertBarcode();
    // Asks again for the settings of the barcode at offset and changes them (one step
    // of undo); false when there is no barcode there.
    bool EditBarcodeAt(int offset);
    // Pictures (LabelPicture.h): one character each, in the caret's formatting.
    // Inserts a picture at the caret in place of the selection, made no larger than the
    // page layout's text area (above the descent of the caret's font), its aspect kept.
    void InsertPicture(TLabelPicture picture);
    // The picture the selection is, when it is exactly one picture's character.
    std::optional<TLabelPicture> SelectedPicture() const;
    // Asks for the size of the picture at offset ("Picture Size", in the length unit)
    // and changes it (one step of undo); false when there is no picture there.
    bool EditPictureAt(int offset);
    // The picture at offset shown at the width of shown, its aspect kept (one step of
    // undo); so does dragging the handle of a selected picture.
    void ResizePictureAt(int offset, QSizeF shown);
    // The handle of the selected picture, in the viewport's logical pixels; null
    // without one.
    QRect PictureHandleRect() const;
    TLengthUnit LengthUnit() const { return m_unit; }
    void SetLengthUnit(TLengthUnit unit) { m_unit = unit; }

    // The editor's document, and copying a whole text into it.
    QTextDocument* RtfText() { return m_document; }
    const QTextDocument* RtfText() const { return m_document; }
    void Assign(const QTextDocument* source);
    void Assign(const TWPRtfStorage& storage);
    // Counts the changes of the editor's text (TWPRtfStorage::Changes): the same count
    // means the same text, however the caret and the writing attribute moved.
    quint64 TextChanges() const { return m_text->Changes(); }
    // Takes a refused edit back: the text becomes a copy of accepted, the state before
    // that edit, and the undo history of the edits before it stays. The refused edit
    // leaves no trace in it (nothing to redo). accepted being the storage edited, the
    // edit is undone back to the last MarkAccepted instead. Raises OnChange.
    void TakeBackEdit(const TWPRtfStorage& accepted);

    // Edits the storage's own document instead of a copy (read whole first), until
    // another is given or Release: the storage sees every edit as it is made, and
    // opening a label copies nothing. Its undo history starts empty and ends with the
    // release; the layout settings the editor needs are set while it edits.
    void Edit(TWPRtfStorage& storage);
    // Hands the storage edited back, its layout as other views use it, and edits
    // the editor's own document again.
    void Release();
    const TWPRtfStorage* Edited() const { return m_text == &m_storage ? nullptr : m_text; }
    // The text as it stands is the state TakeBackEdit of the storage edited returns to.
    void MarkAccepted() { m_sinceAccepted = {}; }

    // A widget that works on this editor, as its toolbar does (not owned): the focus
    // coming back from it, its lists or their pop-ups is no new entry (no OnEnter).
    void SetFocusCompanion(QWidget* companion) { m_focusCompanion = companion; }

    // The owner's pop-up menu (not owned); none when null.
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    QMenu* PopupMenu() const { return m_popupMenu; }

    // Formatting of the selection or the insertion point, one attribute at a time, for
    // the toolbar. Each raises OnChange.
    void SetFontName(const QString& name);
    void SetFontSize(qreal points);
    void SetTextColor(int colorIndex);
    void SetStyleBit(unsigned bit, bool on);
    void ToggleStyleBit(unsigned bit);
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment Alignment() const;

    // The layout as shown, for checks: line count and each line's first offset.
    int LineCount() { return m_lines->LineCount(); }
    QList<int> LineStarts() { return m_lines->LineStarts(); }
    QTextCursor TextCursor() const;
    // Where a character is shown, in the viewport's logical pixels (null when it is on
    // no line laid out), and the offset shown nearest a viewport point (-1: none).
    QRect CharacterRect(int offset) const;
    int PositionAt(const QPointF& viewportPoint) const;

signals:
    // After every edit, including changes of the writing attribute.
    void OnChange();
    void OnClick();
    // The control received the focus.
    void OnEnter();
    // A character key (Ctrl+letter as its control code, Enter 13, Backspace 8, Tab 9,
    // Escape 27) before it is handled; setting key to 0 swallows it, another
    // character types that instead.
    void OnKeyPress(QChar& key);
    // The caret, the selection or the attributes at the caret may have changed.
    void CaretMoved();
    // Something the user should know of an edit that went differently than asked,
    // for the owner's status bar.
    void OnNotice(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    friend class TWPTextItem;

    // Suppresses OnChange for the document signals of one programmatic edit.
    class Quiet;

    // Logical pixels per twip (the view's scale) and device pixels per twip.
    qreal Scale() const;
    qreal DeviceScale() const;
    // The world transform that draws scene coordinates on the painter's device at the
    // placed device pixels; the painter's own when the control is not placed.
    QTransform PlacedSceneTransform(const QPainter& painter) const;
    // The text area in device pixels of the painter's device, when placed.
    std::optional<QRect> PlacedDeviceRect(const QPainter& painter) const;
    QMouseEvent OntoText(const QMouseEvent& event) const;
    // A point of the viewport in the scene, moved into the text's rectangle.
    QPointF SceneTextPoint(const QPointF& viewportPoint) const;
    void UpdateLayoutWidth();
    // Whether the control paints all of its viewport: not placed, or placed over a
    // text area of whole logical pixels.
    void SetOpaque(bool opaque);
    void UpdateSceneRect();
    void SetCursor(const QTextCursor& cursor);
    void EnsureCaretVisible();
    void ChangeFormat(const std::function<void(QTextCharFormat&)>& change);
    void InsertDocument(const QTextDocument& source);
    // The format of the character at offset, and of the selection when it is one
    // character; none beyond the text.
    std::optional<QTextCharFormat> FormatAt(int offset) const;
    std::optional<QTextCharFormat> SelectedFormat() const;
    // The object character at offset becomes one of format, selected (one step of undo).
    void ReplaceObjectAt(int offset, const QTextCharFormat& format);
    QMimeData* SelectionMimeData() const;
    void DocumentChanged();
    void NotifyCaret();
    void RestartBlink();
    bool CaretShown() const;
    static bool IsOwnShortcut(const QKeyEvent& event);
    void FocusMoved(QWidget* now);
    void Bind(TWPRtfStorage& text);
    void WatchDocument();
    // TakeBackEdit of the text edited itself: by undo, the rest of the accepted text
    // that undo took with it coming back as a step of its own.
    void UndoRefusedEdit(QTextCursor& cursor);

    QGraphicsScene* m_scene;
    TWPRtfStorage m_storage;
    // The storage whose document is edited: m_storage, or the one given to Edit.
    TWPRtfStorage* m_text;
    QTextDocument* m_document;
    TWPTextItem* m_item;
    std::unique_ptr<TWPTextLines> m_lines;
    QMetaObject::Connection m_contentsWatch;
    QMetaObject::Connection m_sizeWatch;
    QMetaObject::Connection m_changeWatch;
    // What changed since MarkAccepted.
    TChangedRange m_sinceAccepted;
    QTimer m_blink;
    QPointer<QMenu> m_popupMenu;
    QPointer<QWidget> m_focusCompanion;
    // The focus is with the companion, or was until it came here.
    bool m_focusWithCompanion = false;
    QStringList m_fonts;
    QList<QColor> m_colors;
    // Where each name (case-folded) and colour first is in the tables above.
    QHash<QString, int> m_fontIndex;
    QHash<QRgb, int> m_colorIndex;
    int m_screenPixelsPerInch = 96;
    int m_zooming = 100;
    TLengthUnit m_unit = TLengthUnit::Inches;
    bool m_readOnly = false;
    bool m_caretOn = true;
    QMetaObject::Connection m_focusWatch;
    int m_quiet = 0;
    TWPPageLayout m_page;
    QPointer<QWidget> m_anchor;
    QRect m_anchorRect;
    int m_alignedWidth = 0;
    // Where the text area starts in the control, in logical pixels (below one).
    QPointF m_textOffset;
    // What CaretMoved last reported.
    int m_lastPosition = -1;
    int m_lastAnchor = -1;
    QTextCharFormat m_lastFormat;
    Qt::Alignment m_lastAlignment;
};
