#include "WPRichText.h"

#include "BarcodeDialog.h"
#include "NumberFieldDialog.h"
#include "PastedHtml.h"
#include "PictureSizeDialog.h"
#include "PictureSource.h"
#include "base/BoundedFile.h"
#include "base/DevicePixels.h"
#include "fonts/SymbolCodes.h"
#include "fonts/SymbolFontCache.h"
#include "fonts/SymbolFonts.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPLabelLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

// The editor as a screen reader sees it: an editable multi-line text whose characters,
// caret, selection and places on screen it can read, and which it can edit through the
// editor's own operations (so the fit guard applies as to typing).
class TWPRichTextAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit TWPRichTextAccessible(TWPRichText* editor);

    // Qt's factory hook: the interface for TWPRichText objects, none for others.
    static QAccessibleInterface* Make(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text which) const override;
    // The viewport and the hidden scroll bars are the editor's inner workings.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TWPRichText* Editor() const;
    int Clamped(int offset) const;
};

TWPRichTextAccessible::TWPRichTextAccessible(TWPRichText* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

QAccessibleInterface* TWPRichTextAccessible::Make(const QString& className, QObject* object) {
    if (className == QLatin1String(TWPRichText::staticMetaObject.className()))
        if (auto* editor = qobject_cast<TWPRichText*>(object))
            return new TWPRichTextAccessible(editor);
    return nullptr;
}

TWPRichText* TWPRichTextAccessible::Editor() const {
    return static_cast<TWPRichText*>(widget());
}

int TWPRichTextAccessible::Clamped(int offset) const {
    return std::clamp(offset, 0, characterCount());
}

void* TWPRichTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Editor()->ReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TWPRichTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Editor()->ReadOnly();
    state.readOnly = Editor()->ReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString TWPRichTextAccessible::text(QAccessible::Text which) const {
    if (which == QAccessible::Value)
        return Editor()->RtfText()->toPlainText();
    return QAccessibleWidget::text(which);
}

void TWPRichTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = Editor()->TextCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int TWPRichTextAccessible::selectionCount() const {
    return Editor()->TextCursor().hasSelection() ? 1 : 0;
}

void TWPRichTextAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TWPRichTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Editor()->SetCaretPosition(cursorPosition());
}

void TWPRichTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int start = Clamped(startOffset);
    Editor()->SetCaretPosition(start);
    Editor()->SetSelLength(Clamped(endOffset) - start);
}

int TWPRichTextAccessible::cursorPosition() const {
    return Editor()->GetCaretPosition();
}

void TWPRichTextAccessible::setCursorPosition(int position) {
    Editor()->SetCaretPosition(Clamped(position));
}

QString TWPRichTextAccessible::text(int startOffset, int endOffset) const {
    QTextCursor cursor(Editor()->RtfText());
    cursor.setPosition(Clamped(startOffset));
    cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
    // Paragraph ends as the line ends a reader expects.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

int TWPRichTextAccessible::characterCount() const {
    return std::max(0, Editor()->RtfText()->characterCount() - 1);
}

QRect TWPRichTextAccessible::characterRect(int offset) const {
    const QRect shown = Editor()->CharacterRect(Clamped(offset));
    return shown.isNull() ? QRect()
                          : QRect(Editor()->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

int TWPRichTextAccessible::offsetAtPoint(const QPoint& point) const {
    return Editor()->PositionAt(Editor()->viewport()->mapFromGlobal(QPointF(point)));
}

void TWPRichTextAccessible::scrollToSubstring(int, int) {
    // The editor shows its whole label: there is nothing to scroll.
}

QString TWPRichTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The run of characters in one format around offset, its font as a reader names it.
    const QTextBlock block = Editor()->RtfText()->findBlock(Clamped(offset));
    *startOffset = *endOffset = Clamped(offset);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (offset < fragment.position() || offset >= fragment.position() + fragment.length())
            continue;
        *startOffset = fragment.position();
        *endOffset = fragment.position() + fragment.length();
        const QTextCharFormat format = fragment.charFormat();
        QStringList parts;
        if (!format.fontFamilies().toStringList().isEmpty())
            parts << QStringLiteral("font-family:\"%1\"")
                         .arg(format.fontFamilies().toStringList().constFirst());
        if (format.fontPointSize() > 0)
            parts << QStringLiteral("font-size:%1pt").arg(format.fontPointSize());
        if (format.fontWeight() >= QFont::Bold)
            parts << QStringLiteral("font-weight:bold");
        if (format.fontItalic())
            parts << QStringLiteral("font-style:italic");
        if (format.fontUnderline())
            parts << QStringLiteral("text-underline-style:solid");
        return parts.join(QLatin1Char(';'));
    }
    return {};
}

void TWPRichTextAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void TWPRichTextAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TWPRichTextAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    setSelection(0, startOffset, endOffset);
    Editor()->InsertText(text);
}

namespace {

const QString RtfMimeType = QStringLiteral("text/rtf");

// The names programs offer RTF under: MIME types, and the Windows clipboard format
// that X11 programs pass on as it is (Qt on Windows wraps it in a MIME type).
bool IsRtfType(const QString& type) {
    static const QStringList names = {
        QStringLiteral("text/rtf"),         QStringLiteral("application/rtf"),
        QStringLiteral("text/richtext"),    QStringLiteral("application/x-rtf"),
        QStringLiteral("Rich Text Format"),
    };
    const QString name = type.section(u';', 0, 0).trimmed();
    return names.contains(name, Qt::CaseInsensitive) ||
           type.contains(QLatin1String("\"Rich Text Format\""), Qt::CaseInsensitive);
}

// RTF begins with its header group, after white space at most.
bool LooksLikeRtf(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) // a UTF-8 byte order mark
        bytes = bytes.sliced(3);
    while (!bytes.isEmpty() && std::isspace(static_cast<unsigned char>(bytes.front())))
        bytes = bytes.sliced(1);
    return bytes.startsWith("{\\rtf");
}

// HTML lengths are CSS pixels of a 96-dpi screen; label documents measure in twips.
constexpr qreal TwipsPerCssPixel = LabelDocument::TwipsPerInch / 96.0;

// The family the text is drawn in, as the RTF writer names it.
QString FormatFamily(const QTextCharFormat& format, const QFont& fallback) {
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return format.font().resolve(fallback).family();
}

// HTML measures in CSS pixels, which a twip layout would take for twips: paragraph
// lengths are multiplied by factor (TwipsPerCssPixel from HTML, its inverse to HTML),
// and text sized in pixels is sized in points.
void ConvertLengths(QTextDocument& document, qreal factor) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        blockFormat.setTopMargin(blockFormat.topMargin() * factor);
        blockFormat.setBottomMargin(blockFormat.bottomMargin() * factor);
        blockFormat.setLeftMargin(blockFormat.leftMargin() * factor);
        blockFormat.setRightMargin(blockFormat.rightMargin() * factor);
        blockFormat.setTextIndent(blockFormat.textIndent() * factor);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockFormat);
        QList<std::pair<QTextFragment, QTextCharFormat>> changes;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontPixelSize))
                continue;
            const int pixels = format.intProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontPixelSize);
            format.setFontPointSize(pixels * 72.0 / 96.0);
            changes.append({fragment, format});
        }
        for (const auto& [fragment, format] : changes) {
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

// Formats copied into another document must not refer to this one's lists, tables
// or frames.
template <typename Format>
Format Detached(Format format) {
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

// Fills an empty label document with the characters from..to of source (document
// offsets), their formats and the formats of their paragraphs. A paragraph mark inside
// the range starts a new paragraph in the copy.
void CopyRange(const QTextDocument& source, int from, int to, QTextDocument& target) {
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    bool first = true;
    for (QTextBlock block = source.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (first) {
            cursor.setBlockFormat(Detached(block.blockFormat()));
            cursor.setBlockCharFormat(Detached(block.charFormat()));
            first = false;
        } else {
            cursor.insertBlock(Detached(block.blockFormat()), Detached(block.charFormat()));
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (fragment.isValid() && start < end)
                cursor.insertText(fragment.text().mid(start - fragment.position(), end - start),
                                  Detached(fragment.charFormat()));
        }
        // The range ends inside this paragraph: its mark is not part of the copy.
        if (block.position() + block.length() - 1 >= to)
            break;
    }
    cursor.endEditBlock();
}

// The characters of a paragraph as runs of one format each, however the document
// happens to split them into fragments.
QList<std::pair<int, QTextCharFormat>> Runs(const QTextBlock& block) {
    QList<std::pair<int, QTextCharFormat>> runs;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int end = fragment.position() + fragment.length() - block.position();
        const QTextCharFormat format = Detached(fragment.charFormat());
        if (!runs.isEmpty() && runs.last().second == format)
            runs.last().first = end;
        else
            runs.append({end, format});
    }
    return runs;
}

// Same paragraphs, characters and formats.
bool SameContent(const QTextDocument& a, const QTextDocument& b) {
    if (a.blockCount() != b.blockCount())
        return false;
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid();
         x = x.next(), y = y.next()) {
        if (x.text() != y.text() || Detached(x.blockFormat()) != Detached(y.blockFormat()) ||
            Detached(x.charFormat()) != Detached(y.charFormat()) || Runs(x) != Runs(y))
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// Colours

namespace WPColor {

QColor FromWindows(std::uint32_t value) {
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

std::uint32_t ToWindows(const QColor& color) {
    const QColor rgb = color.toRgb();
    return std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) |
           (std::uint32_t(rgb.blue()) << 16);
}

const std::array<QColor, StandardCount>& Standard() {
    static const std::array<QColor, StandardCount> colors = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
    };
    return colors;
}

const std::array<const char*, StandardCount>& StandardNames() {
    static const std::array<const char*, StandardCount> names = {
        "Black",  "Maroon", "Green", "Olive",  "Navy", "Purple",  "Teal", "Gray",
        "Silver", "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White",
    };
    return names;
}

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace WPColor

// ---------------------------------------------------------------------------------
// The text item: draws the document with the label's colours, its own one-pixel caret
// and no focus frame, and never starts a drag.

class TWPTextItem final : public QGraphicsTextItem {
public:
    explicit TWPTextItem(TWPRichText* editor) : m_editor(editor) {}

    // The item reaches over the whole scene, the label's text area: right-aligned and
    // centred lines may lie past the text's width, glyphs below its last line, and a
    // change redraws only the lines it moved, wherever they are drawn.
    QRectF boundingRect() const override { return QGraphicsTextItem::boundingRect() | m_area; }
    // The text's own rectangle in the scene: its width and depth.
    QRectF SceneTextRect() const { return mapRectToScene(QGraphicsTextItem::boundingRect()); }
    // The caret's pixels are drawn again, where it was drawn last and where it is.
    void UpdateCaret() {
        if (!m_caretDrawn.isNull())
            update(m_caretDrawn);
        const QRectF now = CaretArea(textCursor().position());
        if (!now.isNull())
            update(now);
    }

    void SetArea(const QRectF& sceneRect) {
        const QRectF area = sceneRect.translated(-pos());
        if (area == m_area)
            return;
        prepareGeometryChange();
        m_area = area;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        const QTextCursor cursor = textCursor();
        QAbstractTextDocumentLayout::PaintContext context;
        // Text without a colour of its own is black, as the renderer draws it.
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = option->exposedRect;
        context.cursorPosition = -1;
        if (cursor.hasSelection()) {
            const QPalette palette = m_editor->palette();
            const QPalette::ColorGroup group =
                m_editor->hasFocus() ? QPalette::Active : QPalette::Inactive;
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = cursor;
            selection.format.setBackground(palette.brush(group, QPalette::Highlight));
            selection.format.setForeground(palette.brush(group, QPalette::HighlightedText));
            context.selections.append(selection);
        }
        painter->save();
        // Placed over the page view, the text is drawn at the page's device pixels.
        painter->setWorldTransform(QTransform::fromTranslate(pos().x(), pos().y()) *
                                   m_editor->PlacedSceneTransform(*painter));
        // The view's exposed rectangle may be a part of a pixel off the placed text, and
        // ends at the text's own width and depth; the page view draws the text as far as
        // the label's text area goes, and so does the editor: right-aligned and centred
        // lines moved past that width, glyphs reaching below the last line.
        // The item covers the label's whole text area (boundingRect), so the exposed
        // rectangle is all of the text area that is drawn again.
        const qreal slack = 2 / std::max<qreal>(painter->deviceTransform().m11(), 1e-6);
        context.clip = option->exposedRect.adjusted(-slack, -slack, slack, slack);
        painter->setClipRect(context.clip, Qt::IntersectClip);
        document()->documentLayout()->draw(painter, context);
        if (m_editor->CaretShown())
            DrawCaret(painter, cursor.position());
        if (const std::optional<QRectF> handle = PictureHandle())
            painter->fillRect(*handle, Qt::black);
        painter->restore();
    }

    // The handle that resizes a selected picture: a square of a few device pixels in
    // the picture's bottom right corner, in the item's coordinates; none without one.
    std::optional<QRectF> PictureHandle() const {
        const QTextCursor cursor = textCursor();
        if (!m_editor->SelectedPicture())
            return std::nullopt;
        const int position = cursor.selectionStart();
        const QTextBlock block = document()->findBlock(position);
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return std::nullopt;
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (!line.isValid())
            return std::nullopt;
        const QPointF blockTopLeft =
            document()->documentLayout()->blockBoundingRect(block).topLeft();
        const qreal right = blockTopLeft.x() + line.cursorToX(position - block.position() + 1);
        const qreal bottom = blockTopLeft.y() + line.y() + line.ascent();
        const qreal side = 7 / m_editor->DeviceScale();
        return QRectF(right - side, bottom - side, side, side);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        // A press on a selected picture's handle starts resizing it.
        if (const std::optional<QRectF> handle = PictureHandle();
            handle && event->button() == Qt::LeftButton && handle->contains(event->pos())) {
            m_resizeFrom = event->pos();
            event->accept();
            return;
        }
        // A press inside the selection would start dragging it; here it places the
        // caret, as there is no drag and drop.
        QTextCursor cursor = textCursor();
        if (event->button() == Qt::LeftButton && cursor.hasSelection() &&
            !(event->modifiers() & Qt::ShiftModifier)) {
            const int hit = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
            if (hit >= cursor.selectionStart() && hit < cursor.selectionEnd()) {
                cursor.setPosition(hit);
                setTextCursor(cursor);
            }
        }
        QGraphicsTextItem::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
        if (m_resizeFrom) {
            event->accept();
            return;
        }
        QGraphicsTextItem::mouseMoveEvent(event);
    }

    // Released, the picture takes the width the handle was moved to, its aspect kept.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
        if (const std::optional<QPointF> from = std::exchange(m_resizeFrom, std::nullopt)) {
            event->accept();
            const QTextCursor cursor = textCursor();
            if (const std::optional<TLabelPicture> picture = m_editor->SelectedPicture()) {
                const qreal width = picture->shown.width() + event->pos().x() - from->x();
                m_editor->ResizePictureAt(cursor.selectionStart(),
                                          picture->shown * (width / picture->shown.width()));
            }
            return;
        }
        QGraphicsTextItem::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override { event->ignore(); }

private:
    QRectF m_area;
    // Where a press on a picture's handle began.
    std::optional<QPointF> m_resizeFrom;

    // The caret at a position: its line's top and bottom at the caret's x, in the
    // item's coordinates; none where no line is laid out.
    std::optional<QLineF> CaretLine(int position) const {
        const QTextBlock block = document()->findBlock(position);
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return std::nullopt;
        int inBlock = position - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            return std::nullopt;
        const QPointF blockTopLeft =
            document()->documentLayout()->blockBoundingRect(block).topLeft();
        const qreal x = blockTopLeft.x() + line.cursorToX(&inBlock);
        const qreal top = blockTopLeft.y() + line.y();
        return QLineF(x, top, x, top + line.height());
    }

    // The pixels the caret at a position takes, with a device pixel to spare around it.
    QRectF CaretArea(int position) const {
        const std::optional<QLineF> caret = CaretLine(position);
        if (!caret)
            return QRectF();
        const qreal pixel = 1 / m_editor->DeviceScale();
        return QRectF(caret->p1(), caret->p2()).adjusted(-2 * pixel, -pixel, 2 * pixel, pixel);
    }

    void DrawCaret(QPainter* painter, int position) {
        const std::optional<QLineF> caret = CaretLine(position);
        if (!caret)
            return;
        m_caretDrawn = CaretArea(position);
        // One device pixel wide and sharp at any zoom and on any screen.
        const QTransform toDevice = painter->deviceTransform();
        const QPointF topDevice = toDevice.map(caret->p1());
        const QPointF bottomDevice = toDevice.map(caret->p2());
        painter->save();
        painter->setWorldTransform(
            (painter->worldTransform().inverted() * painter->deviceTransform()).inverted());
        painter->fillRect(
            QRect(QPoint(int(std::floor(topDevice.x())), qRound(topDevice.y())),
                  QPoint(int(std::floor(topDevice.x())), qRound(bottomDevice.y()) - 1)),
            Qt::black);
        painter->restore();
    }

    // Where the caret was drawn last.
    QRectF m_caretDrawn;
    TWPRichText* m_editor;
};

// ---------------------------------------------------------------------------------

class TWPRichText::Quiet {
public:
    explicit Quiet(TWPRichText& editor) : m_editor(editor) { ++m_editor.m_quiet; }
    ~Quiet() { --m_editor.m_quiet; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    TWPRichText& m_editor;
};

TWPRichText::TWPRichText(QWidget* parent, std::shared_ptr<SymbolFontCache> fonts)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_storage(std::move(fonts)),
      m_text(&m_storage), m_document(m_storage.RtfText()), m_item(new TWPTextItem(this)),
      m_lines(std::make_unique<TWPTextLines>(m_document)) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_screenPixelsPerInch = std::max(1, qRound(screen->logicalDotsPerInchY()));
    // Screen readers read and edit the label through the editor's own operations.
    static const bool readable = (QAccessible::installFactory(&TWPRichTextAccessible::Make), true);
    Q_UNUSED(readable);
    FontIndex(LabelDocument::DefaultFont().family());
    for (const QColor& color : WPColor::Standard()) {
        m_colorIndex.insert(color.rgb(), int(m_colors.size()));
        m_colors.append(color);
    }

    // The editor draws the label at every keystroke and caret blink.
    TWPLabelLayout::Of(m_document)->SetKeepsGlyphs(true);
    m_item->setDocument(m_document);
    m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_item->setAcceptDrops(false);
    m_item->setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    m_scene->addItem(m_item);
    m_item->setFocus();
    setScene(m_scene);

    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setBackgroundBrush(Qt::white);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A keystroke redraws the lines it changed, not the whole label.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Placed over the page view, the control paints only the label's text area; what
    // its whole logical pixels cover beyond it shows the page beneath.
    viewport()->setAutoFillBackground(false);
    SetOpaque(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);

    m_blink.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        m_item->UpdateCaret();
    });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { FocusMoved(now); });
    WatchDocument();

    SetZooming(100);
}

TWPRichText::~TWPRichText() {
    // A focused editor loses the focus in QWidget's destructor, after this one: the
    // focus watch must not reach the editor by then.
    disconnect(m_focusWatch);
    // The text item refers to the document, which goes with m_storage before the
    // view's children are deleted.
    setScene(nullptr);
    delete m_scene;
}

int TWPRichText::DevicePixelsPerInch() const {
    return DevicePixels::PixelsPerInch(m_screenPixelsPerInch, devicePixelRatioF());
}

qreal TWPRichText::DeviceScale() const {
    return TWPTextLines::Scale(m_zooming, DevicePixelsPerInch());
}

qreal TWPRichText::Scale() const {
    return DeviceScale() / devicePixelRatioF();
}

void TWPRichText::PlaceOver(QWidget* anchor, const QRect& deviceRect, int alignedWidth) {
    m_anchor = anchor;
    m_anchorRect = deviceRect;
    m_alignedWidth = alignedWidth < 0 ? deviceRect.width() : alignedWidth;
    QWidget* owner = parentWidget();
    if (!anchor || !owner) {
        SetOpaque(!anchor);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QPoint origin =
        DevicePixels::Snap(QPointF(anchor->mapTo(window(), QPoint(0, 0))) * ratio);
    const QRect device = deviceRect.translated(origin);
    const QRect logical = DevicePixels::ToLogicalCovering(device, ratio);
    m_textOffset = QPointF(device.topLeft()) / ratio - QPointF(logical.topLeft());
    SetOpaque(QRectF(device) ==
              QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio));
    setGeometry(logical.translated(-owner->mapTo(window(), QPoint(0, 0))));
    UpdateLayoutWidth();
    UpdateSceneRect();
    viewport()->update();
}

void TWPRichText::SetOpaque(bool opaque) {
    // A control that paints every pixel it covers spares the widgets beneath it a
    // paint at every keystroke and caret blink.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

int TWPRichText::LabelHeight() const {
    if (m_anchor)
        return m_anchorRect.height();
    return int(std::lround(height() * devicePixelRatioF()));
}

std::optional<QRect> TWPRichText::PlacedDeviceRect(const QPainter& painter) const {
    if (!m_anchor)
        return std::nullopt;
    // The painter's device transform without its world part: viewport pixels to device.
    const QTransform toDevice = painter.worldTransform().inverted() * painter.deviceTransform();
    const QPoint anchorInViewport =
        m_anchor->mapTo(window(), QPoint(0, 0)) - viewport()->mapTo(window(), QPoint(0, 0));
    const QPoint origin = DevicePixels::Snap(toDevice.map(QPointF(anchorInViewport)));
    return m_anchorRect.translated(origin);
}

QTransform TWPRichText::PlacedSceneTransform(const QPainter& painter) const {
    const std::optional<QRect> placed = PlacedDeviceRect(painter);
    if (!placed)
        return viewportTransform();
    const QTransform toDevice = painter.worldTransform().inverted() * painter.deviceTransform();
    // Scrolled while the text overflows; the view scrolls by whole logical pixels.
    const QPointF scrolled =
        -QPointF(horizontalScrollBar()->value() - horizontalScrollBar()->minimum(),
                 verticalScrollBar()->value() - verticalScrollBar()->minimum()) *
        devicePixelRatioF();
    const QPointF origin = QPointF(placed->topLeft() + DevicePixels::Snap(scrolled));
    const qreal scale = DeviceScale();
    return QTransform(scale, 0, 0, scale, origin.x(), origin.y()) * toDevice.inverted();
}

void TWPRichText::drawBackground(QPainter* painter, const QRectF& rect) {
    const std::optional<QRect> placed = PlacedDeviceRect(*painter);
    if (!placed) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    // Only the text area is the control's: the margin of the covering logical pixels
    // shows the page view beneath (the selection frame among it).
    painter->save();
    painter->setWorldTransform(
        (painter->worldTransform().inverted() * painter->deviceTransform()).inverted());
    painter->fillRect(*placed, Qt::white);
    painter->restore();
}

void TWPRichText::SetScreenPixelsPerInch(int pixelsPerInch) {
    m_screenPixelsPerInch = std::max(1, pixelsPerInch);
    SetZooming(m_zooming);
}

void TWPRichText::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void TWPRichText::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    m_item->setTextInteractionFlags(readOnly
                                        ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                        : Qt::TextEditorInteraction);
    m_item->setAcceptDrops(false);
    m_item->update();
}

void TWPRichText::SetZooming(int percent) {
    m_zooming = std::max(1, percent);
    const qreal scale = Scale();
    setTransform(QTransform::fromScale(scale, scale));
    UpdateLayoutWidth();
    UpdateSceneRect();
    viewport()->update();
}

void TWPRichText::UpdateLayoutWidth() {
    // As the renderer: never narrower than a twip.
    const qreal twips = HasPageLayout() ? qreal(m_page.WrapWidth())
                                        : std::max<qreal>(1, viewport()->width() / Scale());
    // Setting the width re-lays the whole document out, even when it is unchanged.
    if (m_document->textWidth() != twips)
        m_item->setTextWidth(twips);
    m_item->setPos(m_page.Left, m_page.Top);
    // Placed, the text is drawn at whole device pixels, as the renderer draws it.
    TWPLabelLayout::Of(m_document)
        ->SetAlignmentSlack(m_anchor ? m_page.Slack(m_alignedWidth / DeviceScale()) : 0);
}

void TWPRichText::UpdateSceneRect() {
    const qreal scale = Scale();
    const qreal width = viewport()->width() / scale;
    // Taller than the control only while the text overflows it, so that the caret can
    // still be scrolled into view. A placed control starts its text a fraction of a
    // pixel in.
    const QPointF offset = m_anchor ? m_textOffset / scale : QPointF();
    // Placed over a label, the lines are laid out down to just below it (the fit check
    // needs no more), and the scene ends where the last of them does.
    m_lines->SetDepthLimit(m_anchor ? (LabelHeight() + 1) / DeviceScale() - m_page.Top
                                    : std::numeric_limits<qreal>::infinity());
    const qreal height =
        std::max(viewport()->height() / scale, offset.y() + m_page.Top + m_lines->Bottom());
    setSceneRect(QRectF(-offset.x(), -offset.y(), width, height));
    m_item->SetArea(sceneRect());
}

void TWPRichText::Clear() {
    {
        Quiet quiet(*this);
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(QTextCharFormat());
        cursor.endEditBlock();
        SetCursor(QTextCursor(m_document));
    }
    emit OnChange();
    NotifyCaret();
}

void TWPRichText::Reformat() {
    m_document->markContentsDirty(0, m_document->characterCount());
    m_lines->Invalidate();
    UpdateLayoutWidth();
    UpdateSceneRect();
    viewport()->update();
}

void TWPRichText::SetPageLayout(int left, int right, int top, int bottom, int width, int height) {
    m_page = TWPPageLayout{left, right, top, bottom, width, height};
    UpdateLayoutWidth();
    UpdateSceneRect();
    viewport()->update();
}

void TWPRichText::SetIndents(int first, int left, int right) {
    QTextBlockFormat indents;
    indents.setTextIndent(first);
    indents.setLeftMargin(left);
    indents.setRightMargin(right);
    QTextCursor cursor = TextCursor();
    cursor.mergeBlockFormat(indents);
}

int TWPRichText::TextHeight() {
    // Another view of the label's document may have laid it out at its own width.
    UpdateLayoutWidth();
    const qreal bottom = m_lines->Bottom();
    if (bottom <= 0)
        return 0;
    return TWPTextLines::ToPixels(m_page.Top + bottom, DeviceScale());
}

TWPRichText::LineFitCount TWPRichText::LineFit(int labels) {
    UpdateLayoutWidth();
    const qreal depth = m_lines->DepthLimit();
    // Deeper than the fit check looks, but not without end: a paste of a book would
    // be laid out whole only to be counted.
    m_lines->SetDepthLimit(
        std::max(depth, qreal(labels) * (LabelHeight() + 1) / DeviceScale() - m_page.Top));
    LineFitCount fit;
    for (const TWPLine& line : m_lines->Lines()) {
        ++fit.Lines;
        if (TWPTextLines::ToPixels(m_page.Top + line.Bottom, DeviceScale()) <= LabelHeight())
            fit.Fitting = fit.Lines;
    }
    fit.Complete = m_lines->Complete();
    m_lines->SetDepthLimit(depth);
    return fit;
}

QTextCursor TWPRichText::TextCursor() const {
    return m_item->textCursor();
}

void TWPRichText::SetCursor(const QTextCursor& cursor) {
    m_item->setTextCursor(cursor);
    RestartBlink();
}

int TWPRichText::GetCaretPosition() const {
    return TextCursor().position();
}

void TWPRichText::SetCaretPosition(int offset) {
    QTextCursor cursor = TextCursor();
    const int position = std::clamp(offset, 0, m_document->characterCount() - 1);
    // Placing the caret where it already is keeps the attributes chosen for typing.
    if (cursor.hasSelection() || cursor.position() != position) {
        cursor.setPosition(position);
        SetCursor(cursor);
    }
    EnsureCaretVisible();
    NotifyCaret();
}

void TWPRichText::EnsureCaretVisible() {
    const int position = GetCaretPosition();
    const QTextBlock block = m_document->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return;
    const QRectF blockRect = m_document->documentLayout()->blockBoundingRect(block);
    const QRectF caret(blockRect.left() + line.x(), blockRect.top() + line.y(), 1, line.height());
    ensureVisible(m_item->mapRectToScene(caret), 0, 0);
}

void TWPRichText::CaretToStart() {
    SetCaretPosition(0);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

// ---------------------------------------------------------------------------------
// Writing attribute

TWPWritingAttr TWPRichText::GetWritingAttr() {
    const QTextCharFormat format = TextCursor().charFormat();
    const QFont font = format.font().resolve(m_document->defaultFont());
    TWPWritingAttr attr;
    attr.FontNr = FontIndex(FormatFamily(format, m_document->defaultFont()));
    if (format.hasProperty(QTextFormat::FontPointSize))
        attr.Size = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        attr.Size =
            format.intProperty(QTextFormat::FontPixelSize) * 72.0 / LabelDocument::TwipsPerInch;
    else
        attr.Size = m_document->defaultFont().pointSizeF();
    if (font.bold())
        attr.Style |= WPStyle::Bold;
    if (font.italic())
        attr.Style |= WPStyle::Italic;
    if (format.fontUnderline())
        attr.Style |= WPStyle::Underline;
    if (font.strikeOut())
        attr.Style |= WPStyle::StrikeOut;
    const QBrush foreground = format.foreground();
    attr.ColorNr = foreground.style() == Qt::NoBrush ? 0 : ColorIndex(foreground.color());
    const QBrush background = format.background();
    attr.BGColorNr = background.style() == Qt::NoBrush ? -1 : ColorIndex(background.color());
    if (format.hasProperty(QTextFormat::FontLetterSpacing) &&
        format.fontLetterSpacingType() == QFont::AbsoluteSpacing)
        attr.CharSpacing = qRound(format.fontLetterSpacing());
    return attr;
}

namespace {

void ApplyFamily(QTextCharFormat& format, const QString& family, SymbolFontCache& fonts) {
    format.clearProperty(QTextFormat::FontFamily);
    LabelDocument::SetFontFamily(format, family);
    // Text in a symbol font keeps its symbol character set when written as RTF, also
    // in one drawn through a stand-in: its characters are the font's bytes.
    if (fonts.IsSymbol(family) || SymbolCodes::Of(family))
        format.setProperty(SymbolFonts::SymbolCharsetProperty, true);
    else
        format.clearProperty(SymbolFonts::SymbolCharsetProperty);
}

void ApplySize(QTextCharFormat& format, qreal points) {
    format.clearProperty(QTextFormat::FontPixelSize);
    format.setFontPointSize(std::min<qreal>(points, LabelDocument::LargestFontSize));
}

void ApplyStyleBit(QTextCharFormat& format, unsigned bit, bool on) {
    if (bit & WPStyle::Bold)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    if (bit & WPStyle::Italic)
        format.setFontItalic(on);
    if (bit & WPStyle::Underline)
        format.setFontUnderline(on);
    if (bit & WPStyle::StrikeOut)
        format.setFontStrikeOut(on);
}

} // namespace

void TWPRichText::SetWritingAttr(const TWPWritingAttr& attr) {
    const QString family = FontName(attr.FontNr);
    const QColor color = ColorTableEntry(attr.ColorNr);
    const QColor background = ColorTableEntry(attr.BGColorNr);
    ChangeFormat([&](QTextCharFormat& format) {
        if (!family.isEmpty())
            ApplyFamily(format, family, Fonts());
        if (attr.Size > 0)
            ApplySize(format, attr.Size);
        for (unsigned bit :
             {WPStyle::Bold, WPStyle::Italic, WPStyle::Underline, WPStyle::StrikeOut})
            ApplyStyleBit(format, bit, attr.Style & bit);
        if (color.isValid())
            format.setForeground(color);
        if (background.isValid())
            format.setBackground(background);
        else
            format.clearBackground();
        if (attr.CharSpacing != 0) {
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(attr.CharSpacing);
        } else {
            format.clearProperty(QTextFormat::FontLetterSpacing);
            format.clearProperty(QTextFormat::FontLetterSpacingType);
        }
    });
}

void TWPRichText::SetFontName(const QString& name) {
    if (name.trimmed().isEmpty())
        return;
    const QString family = FontName(FontIndex(name.trimmed()));
    ChangeFormat([&](QTextCharFormat& format) { ApplyFamily(format, family, Fonts()); });
}

void TWPRichText::SetFontSize(qreal points) {
    if (points <= 0)
        return;
    ChangeFormat([&](QTextCharFormat& format) { ApplySize(format, points); });
}

void TWPRichText::SetTextColor(int colorIndex) {
    const QColor color = ColorTableEntry(colorIndex);
    if (!color.isValid())
        return;
    ChangeFormat([&](QTextCharFormat& format) { format.setForeground(color); });
}

void TWPRichText::SetStyleBit(unsigned bit, bool on) {
    ChangeFormat([&](QTextCharFormat& format) { ApplyStyleBit(format, bit, on); });
}

void TWPRichText::ToggleStyleBit(unsigned bit) {
    SetStyleBit(bit, !(GetWritingAttr().Style & bit));
}

void TWPRichText::SetAlignment(Qt::Alignment alignment) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor cursor = TextCursor();
    cursor.mergeBlockFormat(format);
    NotifyCaret();
}

Qt::Alignment TWPRichText::Alignment() const {
    return TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

// Applies a change to the character formats of the selection piece by piece, so that
// what the change does not touch stays as each piece had it; without a selection it
// sets the attributes for typing. One undo step, one OnChange.
void TWPRichText::ChangeFormat(const std::function<void(QTextCharFormat&)>& change) {
    QTextCursor cursor = TextCursor();
    {
        Quiet quiet(*this);
        if (!cursor.hasSelection()) {
            QTextCharFormat format = cursor.charFormat();
            change(format);
            // An empty paragraph's mark carries the attributes too: its height and the
            // caret's follow them. The same attributes again are no change of the text.
            if (cursor.block().length() == 1 && cursor.block().charFormat() != format) {
                QTextCursor mark(cursor);
                mark.setBlockCharFormat(format);
            }
            cursor.setCharFormat(format);
            SetCursor(cursor);
        } else {
            const int start = cursor.selectionStart();
            const int end = cursor.selectionEnd();
            struct Piece {
                int From;
                int To;
                QTextCharFormat Format;
            };
            QList<Piece> pieces;
            QList<std::pair<int, QTextCharFormat>> marks;
            for (QTextBlock block = m_document->findBlock(start);
                 block.isValid() && block.position() <= end; block = block.next()) {
                for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const int from = std::max(start, fragment.position());
                    const int to = std::min(end, fragment.position() + fragment.length());
                    if (from >= to)
                        continue;
                    QTextCharFormat format = fragment.charFormat();
                    change(format);
                    pieces.append({from, to, format});
                }
                // A paragraph whose end is selected takes the attributes on its mark.
                const int markPosition = block.position() + block.length() - 1;
                if (markPosition >= start && markPosition < end) {
                    QTextCharFormat format = block.charFormat();
                    change(format);
                    marks.append({block.position(), format});
                }
            }
            QTextCursor edit(m_document);
            edit.beginEditBlock();
            for (const Piece& piece : pieces) {
                edit.setPosition(piece.From);
                edit.setPosition(piece.To, QTextCursor::KeepAnchor);
                edit.setCharFormat(piece.Format);
            }
            for (const auto& [position, format] : marks) {
                edit.setPosition(position);
                edit.setBlockCharFormat(format);
            }
            edit.endEditBlock();
        }
    }
    emit OnChange();
    NotifyCaret();
}

// ---------------------------------------------------------------------------------
// Font and colour tables

int TWPRichText::FontIndex(const QString& name) {
    const QString family = name.isEmpty() ? LabelDocument::DefaultFont().family() : name;
    // The first entry of a name wins; later spellings of it add nothing.
    const QString key = family.toCaseFolded();
    if (const auto it = m_fontIndex.constFind(key); it != m_fontIndex.cend())
        return it.value();
    m_fontIndex.insert(key, int(m_fonts.size()));
    m_fonts.append(family);
    return int(m_fonts.size()) - 1;
}

QString TWPRichText::FontName(int index) const {
    return index >= 0 && index < m_fonts.size() ? m_fonts[index] : QString();
}

QColor TWPRichText::ColorTableEntry(int index) const {
    return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
}

int TWPRichText::ColorIndex(const QColor& color) {
    const QRgb rgb = color.rgb();
    if (const auto it = m_colorIndex.constFind(rgb); it != m_colorIndex.cend())
        return it.value();
    m_colorIndex.insert(rgb, int(m_colors.size()));
    m_colors.append(QColor(rgb));
    return int(m_colors.size()) - 1;
}

// ---------------------------------------------------------------------------------
// Selection and text

void TWPRichText::SelectAllText() {
    QTextCursor cursor = TextCursor();
    cursor.select(QTextCursor::Document);
    SetCursor(cursor);
    NotifyCaret();
}

void TWPRichText::SetSelLength(int length) {
    QTextCursor cursor = TextCursor();
    const int start = cursor.selectionStart();
    const int last = m_document->characterCount() - 1;
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
    SetCursor(cursor);
    NotifyCaret();
}

int TWPRichText::SelStart() const {
    return TextCursor().selectionStart();
}

int TWPRichText::SelLength() const {
    const QTextCursor cursor = TextCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString TWPRichText::SelectedText() const {
    return TextCursor().selection().toPlainText();
}

void TWPRichText::InsertText(const QString& text) {
    if (m_readOnly || text.isEmpty())
        return;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor = TextCursor();
    cursor.insertText(normalized);
    SetCursor(cursor);
    EnsureCaretVisible();
    NotifyCaret();
}

void TWPRichText::Undo() {
    QTextCursor cursor = TextCursor();
    m_document->undo(&cursor);
    SetCursor(cursor);
    NotifyCaret();
}

void TWPRichText::Redo() {
    QTextCursor cursor = TextCursor();
    m_document->redo(&cursor);
    SetCursor(cursor);
    NotifyCaret();
}

// ---------------------------------------------------------------------------------
// Merge fields

void TWPRichText::InsertField(const TLabelField& field) {
    if (m_readOnly)
        return;
    QTextCursor cursor = TextCursor();
    LabelFields::Insert(cursor, field);
    SetCursor(cursor);
    EnsureCaretVisible();
    NotifyCaret();
}

void TWPRichText::InsertNumber() {
    if (m_readOnly)
        return;
    TLabelField number;
    number.kind = TLabelField::Kind::Number;
    number.name = QStringLiteral("Number");
    if (const std::optional<TLabelField> chosen = TNumberFieldDialog::Ask(this, number))
        InsertField(*chosen);
}

std::optional<QTextCharFormat> TWPRichText::FormatAt(int offset) const {
    if (offset < 0 || offset + 1 >= m_document->characterCount())
        return std::nullopt;
    QTextCursor after(m_document);
    after.setPosition(offset + 1);
    return after.charFormat();
}

std::optional<QTextCharFormat> TWPRichText::SelectedFormat() const {
    const QTextCursor cursor = TextCursor();
    if (cursor.selectionEnd() - cursor.selectionStart() != 1)
        return std::nullopt;
    return FormatAt(cursor.selectionStart());
}

std::optional<TLabelField> TWPRichText::SelectedField() const {
    const std::optional<QTextCharFormat> format = SelectedFormat();
    return format ? LabelFields::At(*format) : std::nullopt;
}

bool TWPRichText::EditNumberAt(int offset) {
    const std::optional<QTextCharFormat> format = FormatAt(offset);
    const std::optional<TLabelField> field = format ? LabelFields::At(*format) : std::nullopt;
    if (m_readOnly || !field || field->kind != TLabelField::Kind::Number)
        return false;
    const std::optional<TLabelField> changed = TNumberFieldDialog::Ask(this, *field);
    if (!changed || *changed == *field)
        return true;
    ReplaceObjectAt(offset, LabelFields::Format(*changed, LabelFields::TextFormat(*format)));
    return true;
}

void TWPRichText::ReplaceObjectAt(int offset, const QTextCharFormat& format) {
    QTextCursor cursor(m_document);
    cursor.setPosition(offset);
    cursor.setPosition(offset + 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    cursor.setPosition(offset);
    cursor.setPosition(offset + 1, QTextCursor::KeepAnchor);
    SetCursor(cursor);
    NotifyCaret();
}

// ---------------------------------------------------------------------------------
// Pictures

void TWPRichText::InsertPicture(TLabelPicture picture) {
    if (m_readOnly)
        return;
    QTextCursor cursor = TextCursor();
    QTextCharFormat format = LabelFields::TextFormat(cursor.charFormat());
    if (m_page.IsSet()) {
        // The picture sits on the baseline: its line's descent lies below it.
        const QFontMetricsF metrics(format.font().resolve(m_document->defaultFont()),
                                    m_document->documentLayout()->paintDevice());
        const qreal below = metrics.descent() + std::max<qreal>(0, metrics.leading());
        picture.shown = PictureSource::Fitted(
            picture.shown,
            QSizeF(m_page.WrapWidth(),
                   std::max<qreal>(1, m_page.Height - m_page.Top - m_page.Bottom - below)));
    }
    LabelDocument::SetPicture(format, picture);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    SetCursor(cursor);
    EnsureCaretVisible();
    NotifyCaret();
}

std::optional<TLabelPicture> TWPRichText::SelectedPicture() const {
    const std::optional<QTextCharFormat> format = SelectedFormat();
    return format ? LabelDocument::PictureAt(*format) : std::nullopt;
}

bool TWPRichText::EditPictureAt(int offset) {
    const std::optional<QTextCharFormat> format = FormatAt(offset);
    const std::optional<TLabelPicture> picture =
        format ? LabelDocument::PictureAt(*format) : std::nullopt;
    if (m_readOnly || !picture)
        return false;
    if (const std::optional<QSizeF> shown = TPictureSizeDialog::Ask(this, picture->shown, m_unit))
        ResizePictureAt(offset, *shown);
    return true;
}

namespace {

QList<TLabelField> BarcodeFields(const std::function<QStringList()>& columns) {
    TLabelField number;
    number.kind = TLabelField::Kind::Number;
    number.name = QStringLiteral("Number");
    QList<TLabelField> fields{number};
    for (const QString& column : columns ? columns() : QStringList())
        fields.append(TLabelField::Column(column));
    return fields;
}

} // namespace

void TWPRichText::InsertBarcode() {
    if (m_readOnly)
        return;
    TLabelBarcode barcode;
    barcode.data = {{QStringLiteral("12345"), std::nullopt}};
    const std::optional<TLabelBarcode> chosen =
        TBarcodeDialog::Ask(this, barcode, BarcodeFields(OfferedColumns));
    if (!chosen)
        return;
    QTextCursor cursor = TextCursor();
    QTextCharFormat format = LabelFields::TextFormat(cursor.charFormat());
    LabelDocument::SetBarcode(format, *chosen);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    SetCursor(cursor);
    EnsureCaretVisible();
    NotifyCaret();
}

bool TWPRichText::EditBarcodeAt(int offset) {
    std::optional<QTextCharFormat> format = FormatAt(offset);
    const std::optional<TLabelBarcode> barcode =
        format ? LabelDocument::BarcodeAt(*format) : std::nullopt;
    if (m_readOnly || !barcode)
        return false;
    const std::optional<TLabelBarcode> changed =
        TBarcodeDialog::Ask(this, *barcode, BarcodeFields(OfferedColumns));
    if (!changed || *changed == *barcode)
        return true;
    LabelDocument::SetBarcode(*format, *changed);
    ReplaceObjectAt(offset, *format);
    return true;
}

void TWPRichText::ResizePictureAt(int offset, QSizeF shown) {
    std::optional<QTextCharFormat> format = FormatAt(offset);
    std::optional<TLabelPicture> picture =
        format ? LabelDocument::PictureAt(*format) : std::nullopt;
    if (m_readOnly || !picture)
        return;
    // Within the sizes a picture takes, the aspect kept.
    const qreal scale =
        std::clamp(shown.width(), TPictureSizeDialog::Smallest, TPictureSizeDialog::Largest) /
        picture->shown.width();
    shown = QSizeF(shown.width() > 0 ? picture->shown * scale : picture->shown);
    if (shown == picture->shown)
        return;
    picture->shown = shown;
    LabelDocument::SetPicture(*format, *picture);
    ReplaceObjectAt(offset, *format);
}

QRect TWPRichText::PictureHandleRect() const {
    const std::optional<QRectF> handle = m_item->PictureHandle();
    return handle ? viewportTransform().mapRect(m_item->mapRectToScene(*handle)).toAlignedRect()
                  : QRect();
}

// ---------------------------------------------------------------------------------
// Clipboard

QMimeData* TWPRichText::SelectionMimeData() const {
    const QTextCursor cursor = TextCursor();
    TWPRtfStorage selection(m_text->SharedFonts());
    CopyRange(*m_document, cursor.selectionStart(), cursor.selectionEnd(), *selection.RtfText());
    auto* data = new QMimeData;
    data->setData(RtfMimeType, selection.SaveRtf());
    // Programs that take no RTF get the fields as what they show.
    LabelFields::Fill(selection.RtfText(), [](const TLabelField& field) { return field.Shown(); });
    // For programs that take HTML and no RTF.
    ConvertLengths(*selection.RtfText(), 1 / TwipsPerCssPixel);
    data->setHtml(selection.RtfText()->toHtml());
    // Other programs read symbol-font bytes as Latin letters: plain text gets the
    // characters they show.
    // Pictures have no text; one picture alone goes as itself too.
    data->setText(
        SymbolCodes::PlainText(selection.RtfText()).remove(QChar::ObjectReplacementCharacter));
    if (const std::optional<TLabelPicture> picture = SelectedPicture())
        data->setData(picture->kind == TLabelPicture::Kind::Jpeg ? QStringLiteral("image/jpeg")
                                                                 : QStringLiteral("image/png"),
                      picture->data);
    return data;
}

void TWPRichText::CopyToClipboard() {
    if (!TextCursor().hasSelection())
        return;
    QGuiApplication::clipboard()->setMimeData(SelectionMimeData());
}

void TWPRichText::CutToClipboard() {
    QTextCursor cursor = TextCursor();
    if (m_readOnly || !cursor.hasSelection())
        return;
    CopyToClipboard();
    cursor.removeSelectedText();
    SetCursor(cursor);
    NotifyCaret();
}

void TWPRichText::PasteFromClipboard() {
    if (m_readOnly)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // What no label could hold is refused before it is read, as an overflow is.
    const auto tooLarge = [](qsizetype bytes) {
        if (bytes <= BoundedFile::LabelTextLimit)
            return false;
        QApplication::beep();
        return true;
    };
    const auto pasteRtf = [this](const QByteArray& rtf) {
        TWPRtfStorage pasted(m_text->SharedFonts());
        pasted.LoadRtf(rtf);
        InsertDocument(*pasted.RtfText());
    };
    // RTF first, under whichever of its names it comes.
    for (const QString& type : data->formats()) {
        if (IsRtfType(type)) {
            const QByteArray rtf = data->data(type);
            if (tooLarge(rtf.size()))
                return;
            if (LooksLikeRtf(rtf)) {
                pasteRtf(rtf);
                return;
            }
        }
    }
    // A picture copied comes with the HTML that points to it, which a label cannot show.
    if (const std::optional<TLabelPicture> picture = PictureSource::FromMimeData(*data)) {
        // Written as two hexadecimal digits a byte.
        if (!tooLarge(picture->data.size() * 2))
            InsertPicture(*picture);
        return;
    }
    if (data->hasHtml()) {
        const QString html = data->html();
        if (tooLarge(html.size()))
            return;
        if (PastedHtml::Measure(html).TooComplex) {
            InsertText(PastedHtml::PlainText(html));
            emit OnNotice(QStringLiteral("The clipboard's HTML is nested too deeply or has too "
                                         "many elements: its text was pasted without formatting."));
            return;
        }
        const std::unique_ptr<QTextDocument> pasted(LabelDocument::Create());
        pasted->setHtml(html);
        ConvertLengths(*pasted, TwipsPerCssPixel);
        InsertDocument(*pasted);
        return;
    }
    if (data->hasText()) {
        // Some programs offer RTF as plain text too: a label never shows RTF source.
        const QString text = data->text();
        if (tooLarge(text.size()))
            return;
        const QByteArray plain = data->data(QStringLiteral("text/plain"));
        if (LooksLikeRtf(plain))
            pasteRtf(plain);
        else if (LooksLikeRtf(text.toUtf8()))
            pasteRtf(text.toUtf8());
        else
            InsertText(text);
    }
}

// Inserts a whole document at the caret in place of the selection, as one edit: its
// first paragraph continues the caret's paragraph, the others follow with their own
// paragraph formats.
void TWPRichText::InsertDocument(const QTextDocument& source) {
    QTextCursor cursor = TextCursor();
    {
        Quiet quiet(*this);
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        bool first = true;
        for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
            if (!first)
                cursor.insertBlock(Detached(block.blockFormat()), Detached(block.charFormat()));
            else if (cursor.block().length() == 1)
                cursor.setBlockFormat(Detached(block.blockFormat()));
            first = false;
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid())
                    cursor.insertText(fragment.text(), Detached(fragment.charFormat()));
            }
        }
        cursor.endEditBlock();
        SetCursor(cursor);
    }
    emit OnChange();
    EnsureCaretVisible();
    NotifyCaret();
}

// ---------------------------------------------------------------------------------
// Documents

void TWPRichText::Assign(const QTextDocument* source) {
    {
        Quiet quiet(*this);
        // Nothing is laid out while the text goes in (a null page stops the layout);
        // the page back, the text is laid out afresh, as deep as the label.
        const QSizeF page = m_document->pageSize();
        m_document->setPageSize(QSizeF(0, 0));
        m_text->Assign(source);
        // The caret goes to the start first: moved with the layout on, the old caret's
        // place (the end of the new text) would be laid out, and all before it.
        SetCursor(QTextCursor(m_document));
        m_document->setPageSize(page);
    }
    emit OnChange();
    NotifyCaret();
}

void TWPRichText::Assign(const TWPRtfStorage& storage) {
    Assign(storage.RtfText());
}

void TWPRichText::Bind(TWPRtfStorage& text) {
    QTextDocument* document = text.RtfText();
    if (document == m_document)
        return;
    QTextDocument* old = m_document;
    TWPLabelLayout* oldLayout = TWPLabelLayout::Of(old);
    // Other views of the document lay it out with their own depth and alignment, and
    // keep no history of its changes.
    oldLayout->SetAlignmentSlack(0);
    if (old != m_storage.RtfText())
        old->setUndoRedoEnabled(false);
    disconnect(m_contentsWatch);
    disconnect(m_sizeWatch);
    disconnect(m_changeWatch);
    {
        Quiet quiet(*this);
        // The text item lets go of the old document's paint device: label documents
        // keep theirs, the one every view lays them out for.
        QPaintDevice* device = oldLayout->paintDevice();
        QPaintDevice* newDevice = document->documentLayout()->paintDevice();
        m_text = &text;
        m_document = document;
        // Taken on, the text is laid out as deep as the editor shows, not as another
        // view left it.
        const qreal depth = m_lines->DepthLimit();
        m_lines = std::make_unique<TWPTextLines>(document);
        m_lines->SetDepthLimit(depth);
        m_item->setDocument(document);
        oldLayout->setPaintDevice(device);
        document->documentLayout()->setPaintDevice(newDevice);
    }
    TWPLabelLayout::Of(document)->SetKeepsGlyphs(true);
    WatchDocument();
    MarkAccepted();
}

void TWPRichText::WatchDocument() {
    m_contentsWatch =
        connect(m_document, &QTextDocument::contentsChanged, this, &TWPRichText::DocumentChanged);
    m_sizeWatch = connect(m_document->documentLayout(),
                          &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
                              UpdateSceneRect();
                              // A label's other views lay it out at their own widths (the
                              // fit check of another layout): the editor's comes back
                              // once they are done.
                              if (m_text != &m_storage)
                                  QMetaObject::invokeMethod(this, &TWPRichText::UpdateLayoutWidth,
                                                            Qt::QueuedConnection);
                          });
    m_changeWatch = connect(
        m_document, &QTextDocument::contentsChange, this,
        [this](int from, int removed, int added) { m_sinceAccepted.Add(from, removed, added); });
}

void TWPRichText::Edit(TWPRtfStorage& storage) {
    Bind(storage);
    // A label opened is a new start: there is nothing before it to undo.
    m_document->setUndoRedoEnabled(false);
    m_document->setUndoRedoEnabled(true);
    MarkAccepted();
    {
        Quiet quiet(*this);
        SetCursor(QTextCursor(m_document));
    }
    UpdateLayoutWidth();
    UpdateSceneRect();
    viewport()->update();
    NotifyCaret();
}

void TWPRichText::Release() {
    if (m_text == &m_storage)
        return;
    Bind(m_storage);
    {
        Quiet quiet(*this);
        SetCursor(QTextCursor(m_document));
    }
    UpdateLayoutWidth();
    UpdateSceneRect();
}

void TWPRichText::UndoRefusedEdit(QTextCursor& cursor) {
    const TChangedRange refused = m_sinceAccepted;
    TChangedRange undone;
    const QMetaObject::Connection watch =
        connect(m_document, &QTextDocument::contentsChange, this,
                [&undone](int from, int removed, int added) { undone.Add(from, removed, added); });
    if (m_document->isUndoAvailable())
        m_document->undo(&cursor);
    // Typing joins one undo step with the keystrokes before it: the undo may have taken
    // accepted characters too. Where the refused edit only inserted, they are what that
    // step had inserted around it, and come back as a step of their own; otherwise the
    // text stays at the earlier accepted state the undo went back to.
    const bool exact = undone.IsEmpty() || refused.IsEmpty() ||
                       (undone.From == refused.From && undone.To == refused.To - refused.Grown &&
                        undone.Grown == -refused.Grown);
    const bool inserted = !refused.IsEmpty() && refused.Grown == refused.To - refused.From;
    // The undone step's characters as the refused edit left them.
    const int stepFrom = undone.From;
    const int stepTo = undone.To - undone.Grown;
    if (!exact && inserted && m_document->isRedoAvailable() && stepFrom <= refused.From &&
        refused.To <= stepTo) {
        m_document->redo(&cursor);
        QTextCursor part(m_document);
        part.setPosition(stepFrom);
        part.setPosition(refused.From, QTextCursor::KeepAnchor);
        const QTextDocumentFragment before = part.selection();
        part.setPosition(refused.To);
        part.setPosition(stepTo, QTextCursor::KeepAnchor);
        const QTextDocumentFragment after = part.selection();
        m_document->undo(&cursor);
        QTextCursor restore(m_document);
        restore.beginEditBlock();
        restore.setPosition(undone.From);
        restore.setPosition(undone.To, QTextCursor::KeepAnchor);
        restore.removeSelectedText();
        restore.insertFragment(before);
        restore.insertFragment(after);
        restore.endEditBlock();
        cursor = restore;
    }
    disconnect(watch);
    m_document->clearUndoRedoStacks(QTextDocument::RedoStack);
    MarkAccepted();
}

void TWPRichText::TakeBackEdit(const TWPRtfStorage& accepted) {
    {
        Quiet quiet(*this);
        QTextCursor cursor = TextCursor();
        if (&accepted == m_text) {
            UndoRefusedEdit(cursor);
        } else {
            if (m_document->isUndoAvailable())
                m_document->undo(&cursor);
            // Typing joins one undo step with the keystrokes before it, so the undo may
            // have gone back further than the refused edit: the rest of the accepted
            // text comes back as one step of its own.
            if (!SameContent(*m_document, *accepted.RtfText())) {
                QTextCursor all(m_document);
                all.beginEditBlock();
                all.select(QTextCursor::Document);
                all.removeSelectedText();
                CopyRange(*accepted.RtfText(), 0, accepted.RtfText()->characterCount() - 1,
                          *m_document);
                all.endEditBlock();
                cursor = QTextCursor(m_document);
            }
            m_document->clearUndoRedoStacks(QTextDocument::RedoStack);
        }
        SetCursor(cursor);
    }
    emit OnChange();
    NotifyCaret();
}

void TWPRichText::DocumentChanged() {
    if (m_quiet == 0)
        emit OnChange();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, m_document->toPlainText());
        QAccessible::updateAccessibility(&changed);
    }
    NotifyCaret();
}

// ---------------------------------------------------------------------------------
// Caret

bool TWPRichText::CaretShown() const {
    return m_caretOn && !m_readOnly && hasFocus();
}

void TWPRichText::RestartBlink() {
    m_caretOn = true;
    if (hasFocus() && QApplication::cursorFlashTime() > 0)
        m_blink.start();
    else
        m_blink.stop();
    // A selection is drawn again by the text item's own control when it changes.
    m_item->UpdateCaret();
}

void TWPRichText::NotifyCaret() {
    const QTextCursor cursor = TextCursor();
    const QTextCharFormat format = cursor.charFormat();
    const Qt::Alignment alignment = cursor.blockFormat().alignment();
    if (cursor.position() == m_lastPosition && cursor.anchor() == m_lastAnchor &&
        format == m_lastFormat && alignment == m_lastAlignment)
        return;
    m_lastPosition = cursor.position();
    m_lastAnchor = cursor.anchor();
    m_lastFormat = format;
    m_lastAlignment = alignment;
    RestartBlink();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, cursor.position());
        QAccessible::updateAccessibility(&moved);
    }
    emit CaretMoved();
}

// ---------------------------------------------------------------------------------
// Events

bool TWPRichText::IsOwnShortcut(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier &&
        (event.key() == Qt::Key_B || event.key() == Qt::Key_I || event.key() == Qt::Key_U))
        return true;
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab ||
           event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut) ||
           event.matches(QKeySequence::Paste);
}

namespace {

// The character a key stands for, as Windows would deliver it: Ctrl+letter as its
// control code, Enter, Backspace, Tab and Escape as theirs; 0 for keys that type
// nothing.
int CharacterCode(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return event.key() - Qt::Key_A + 1;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.front().isPrint())
        return text.front().unicode();
    return 0;
}

} // namespace

bool TWPRichText::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsOwnShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // Tab is the owner's (it moves between labels): neither typed nor a focus move.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QGraphicsView::event(event);
}

void TWPRichText::keyPressEvent(QKeyEvent* event) {
    RestartBlink();
    if (const int code = CharacterCode(*event)) {
        QChar key(code);
        emit OnKeyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
        if (key.unicode() != code) {
            if (key.isPrint())
                InsertText(QString(key));
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier && !m_readOnly) {
        switch (event->key()) {
        case Qt::Key_B:
            ToggleStyleBit(WPStyle::Bold);
            return;
        case Qt::Key_I:
            ToggleStyleBit(WPStyle::Italic);
            return;
        case Qt::Key_U:
            ToggleStyleBit(WPStyle::Underline);
            return;
        case Qt::Key_Y:
            // Redo as office programs have it, on every desktop (GNOME's and KDE's
            // redo key is Ctrl+Shift+Z, which works as well).
            Redo();
            return;
        default:
            break;
        }
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        CutToClipboard();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        return;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !m_readOnly) {
        // Enter on a selected numbering field opens its settings.
        if (const auto field = SelectedField(); field && field->kind == TLabelField::Kind::Number) {
            EditNumberAt(TextCursor().selectionStart());
            return;
        }
        if (const QTextCursor selected = TextCursor();
            selected.selectionEnd() - selected.selectionStart() == 1 &&
            EditBarcodeAt(selected.selectionStart()))
            return;
        // and on a selected picture its size.
        if (SelectedPicture()) {
            EditPictureAt(TextCursor().selectionStart());
            return;
        }
        // Qt resets the paragraph's format and then inserts the new one as two steps
        // of undo; to the user the key is one.
        QTextCursor step(m_document);
        step.beginEditBlock();
        QGraphicsView::keyPressEvent(event);
        step.endEditBlock();
        NotifyCaret();
        return;
    }
    QGraphicsView::keyPressEvent(event);
    NotifyCaret();
}

void TWPRichText::inputMethodEvent(QInputMethodEvent* event) {
    QGraphicsView::inputMethodEvent(event);
    NotifyCaret();
}

// The text item covers only the text, and a press beside or below it would take the
// focus from the text; it goes to the nearest point of the text instead, as in any
// editor.
QRect TWPRichText::CharacterRect(int offset) const {
    const QTextBlock block = m_document->findBlock(offset);
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout || layout->lineCount() == 0)
        return {};
    const int inBlock = offset - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF blockTopLeft = m_document->documentLayout()->blockBoundingRect(block).topLeft();
    const qreal left = line.cursorToX(inBlock);
    const qreal right = inBlock < block.length() - 1 ? line.cursorToX(inBlock + 1) : left;
    const QRectF inItem(blockTopLeft + QPointF(left, line.y()),
                        QSizeF(std::max<qreal>(right - left, 0), line.height()));
    return viewportTransform().mapRect(m_item->mapRectToScene(inItem)).toAlignedRect();
}

QPointF TWPRichText::SceneTextPoint(const QPointF& viewportPoint) const {
    const QPointF scenePoint = viewportTransform().inverted().map(viewportPoint);
    const qreal inset = 1 / Scale();
    QRectF text = m_item->SceneTextRect();
    text.adjust(0, 0, -inset, -inset);
    return {std::clamp(scenePoint.x(), text.left(), std::max(text.left(), text.right())),
            std::clamp(scenePoint.y(), text.top(), std::max(text.top(), text.bottom()))};
}

int TWPRichText::PositionAt(const QPointF& viewportPoint) const {
    const QPointF onText = m_item->mapFromScene(SceneTextPoint(viewportPoint));
    return m_document->documentLayout()->hitTest(onText, Qt::FuzzyHit);
}

void TWPRichText::SetCaretAt(const QPointF& point) {
    if (const int hit = PositionAt(viewport()->mapFrom(this, point)); hit >= 0)
        SetCaretPosition(hit);
}

QMouseEvent TWPRichText::OntoText(const QMouseEvent& event) const {
    const QPointF moved =
        viewportTransform().map(SceneTextPoint(event.position())) - event.position();
    return QMouseEvent(event.type(), event.position() + moved, event.scenePosition() + moved,
                       event.globalPosition() + moved, event.button(), event.buttons(),
                       event.modifiers(), event.pointingDevice());
}

void TWPRichText::mousePressEvent(QMouseEvent* event) {
    RestartBlink();
    QMouseEvent onText = OntoText(*event);
    QGraphicsView::mousePressEvent(&onText);
    event->setAccepted(onText.isAccepted());
    NotifyCaret();
}

void TWPRichText::mouseMoveEvent(QMouseEvent* event) {
    QGraphicsView::mouseMoveEvent(event);
    NotifyCaret();
}

void TWPRichText::mouseReleaseEvent(QMouseEvent* event) {
    QGraphicsView::mouseReleaseEvent(event);
    NotifyCaret();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit OnClick();
}

void TWPRichText::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on a numbering field or a barcode opens its settings, on a picture
    // its size.
    const int hit = PositionAt(event->position());
    for (const int offset : {hit, hit - 1}) {
        if (offset >= 0 && CharacterRect(offset).contains(event->position().toPoint()) &&
            (EditNumberAt(offset) || EditBarcodeAt(offset) || EditPictureAt(offset))) {
            event->accept();
            return;
        }
    }
    QMouseEvent onText = OntoText(*event);
    QGraphicsView::mouseDoubleClickEvent(&onText);
    event->setAccepted(onText.isAccepted());
    NotifyCaret();
}

void TWPRichText::FocusMoved(QWidget* now) {
    // Leaving the window (no focus widget) and coming back here change nothing.
    if (!now || now == this)
        return;
    bool companion = false;
    // Across windows, since the lists' pop-ups are windows of their own.
    for (QWidget* widget = now; widget && m_focusCompanion && !companion;
         widget = widget->parentWidget())
        companion = widget == m_focusCompanion;
    m_focusWithCompanion = companion;
}

void TWPRichText::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    m_item->setFocus(event->reason());
    RestartBlink();
    // The selection is drawn in the active colours now.
    m_item->update();
    const bool fromCompanion = std::exchange(m_focusWithCompanion, false);
    // Coming back to the window, from a pop-up menu or from the toolbar is no new
    // entry: formatting chosen there for an empty label must stay.
    if (!fromCompanion && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        emit OnEnter();
}

void TWPRichText::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    // Shown again (another label, or the same one reopened): the next focus is an
    // entry, wherever it comes from.
    m_focusWithCompanion = false;
}

void TWPRichText::focusOutEvent(QFocusEvent* event) {
    QGraphicsView::focusOutEvent(event);
    m_blink.stop();
    m_item->update();
}

void TWPRichText::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    UpdateLayoutWidth();
    UpdateSceneRect();
}

void TWPRichText::contextMenuEvent(QContextMenuEvent* event) {
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    event->accept();
}
