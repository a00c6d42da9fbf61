/*
 * Keeps a formatting toolbar and one text editor in step, in both directions. What the user picks
 * goes through handlers or small lambdas to the editor, and BackToEditor then refreshes the
 * toolbar and returns the focus. The other way round, the editor's caret and change signals run
 * UpdateFromEditor, which writes the attributes at the caret into the widgets. The two paths do
 * not set each other off, because the handlers hang on signals that Qt emits for user actions, not
 * for values set by code. The editor may be absent, so m_editor is tested before use.
 */
#include "WPToolBar.h"

#include "PaintedIcon.h"
#include "WPRichText.h"
#include "fonts/InstalledFonts.h"
#include "fonts/SymbolCodes.h"
#include "fonts/SymbolFontCache.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {

// Four significant digits without trailing zeros, so that the text equals a list entry where there
// is one: 12.0 gives "12", 10.5 gives "10.5", and 1638, the largest size, still prints whole.
QString SizeText(qreal points) {
    return QString::number(points, 'g', 4);
}

enum class Picture { Bold, Italic, Underline, Left, Centre, Right, Copy, Cut, Paste, All };

// All coordinates lie in a 16 by 16 square, the size that DrawnIcon hands to PaintedIcon. The
// switch has no default, so a new Picture value needs its own case or draws nothing.
void DrawPicture(QPainter& p, Picture picture) {
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Four lines of text, long and short in turn: lengths 12, 8, 12, 8 at heights 3, 6.5, 10 and
    // 13.5. A short line starts at 2 when aligned left, at 6 when right and at 4 when centred.
    const auto lines = [&p](Qt::Alignment alignment) {
        for (int i = 0; i < 4; ++i) {
            const qreal length = i % 2 ? 8 : 12;
            const qreal left = alignment == Qt::AlignLeft    ? 2
                               : alignment == Qt::AlignRight ? 14 - length
                                                             : 8 - length / 2;
            const qreal y = 3 + i * 3.5;
            p.drawLine(QPointF(left, y), QPointF(left + length, y));
        }
    };
    // The white fill hides what was drawn beneath, so sheets have to be drawn from back to front.
    // For a height of 10 from 1.5 the text lines fall at 4.5, 7 and 9.5; the next, at 12, would
    // pass the lower edge.
    const auto sheet = [&p](const QRectF& rect) {
        p.setBrush(Qt::white);
        p.drawRect(rect);
        for (qreal y = rect.top() + 3; y < rect.bottom() - 1; y += 2.5)
            p.drawLine(QPointF(rect.left() + 2, y), QPointF(rect.right() - 2, y));
    };
    switch (picture) {
    // The letters are drawn as lines: a font face of their own would cost start-up time.
    case Picture::Bold: {
        QPainterPath b;
        b.moveTo(4, 13.5);
        b.lineTo(4, 2.5);
        b.lineTo(8.5, 2.5);
        b.cubicTo(11.5, 2.5, 11.5, 7.8, 8.5, 7.8);
        b.lineTo(4, 7.8);
        b.moveTo(8.5, 7.8);
        b.cubicTo(12.5, 7.8, 12.5, 13.5, 8.5, 13.5);
        b.lineTo(4, 13.5);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(b);
        break;
    }
    case Picture::Italic:
        p.drawLine(QPointF(9.5, 2.5), QPointF(6.5, 13.5));
        p.drawLine(QPointF(7.5, 2.5), QPointF(11.5, 2.5));
        p.drawLine(QPointF(4.5, 13.5), QPointF(8.5, 13.5));
        break;
    case Picture::Underline: {
        QPainterPath u;
        u.moveTo(4, 2);
        u.lineTo(4, 8);
        u.cubicTo(4, 12, 12, 12, 12, 8);
        u.lineTo(12, 2);
        p.drawPath(u);
        p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
        break;
    }
    case Picture::Left:
        lines(Qt::AlignLeft);
        break;
    case Picture::Centre:
        lines(Qt::AlignHCenter);
        break;
    case Picture::Right:
        lines(Qt::AlignRight);
        break;
    case Picture::Copy:
        sheet(QRectF(1.5, 1.5, 8, 10));
        sheet(QRectF(6.5, 4.5, 8, 10));
        break;
    case Picture::Cut:
        p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
        p.drawLine(QPointF(6, 10), QPointF(11, 1.5));
        p.drawLine(QPointF(10, 10), QPointF(5, 1.5));
        break;
    case Picture::Paste:
        p.setBrush(QColor(190, 150, 90));
        p.drawRoundedRect(QRectF(1.5, 2.5, 9, 12), 1, 1);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 1.5, 4, 2.5));
        sheet(QRectF(6.5, 6, 8, 8.5));
        break;
    case Picture::All:
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(4, 6), QPointF(12, 6));
        p.drawLine(QPointF(4, 10), QPointF(10, 10));
        break;
    }
}

// The installed families and, in their places among them, the symbol fonts that are
// drawn through stand-ins where they are not installed (Symbol, Zapf Dingbats).
QStringList FontNames() {
    QStringList names = InstalledFonts::FontFamilies();
    for (const QString& name : SymbolCodes::FontNames()) {
        if (names.contains(name, Qt::CaseInsensitive))
            continue;
        // The binary search relies on the list being in case-insensitive order, and inserting at
        // the place found keeps that order for the next name. Begin and end are taken afresh each
        // round, since an insertion invalidates iterators.
        const auto at = std::lower_bound(names.begin(), names.end(), name,
                                         [](const QString& a, const QString& b) {
                                             return a.compare(b, Qt::CaseInsensitive) < 0;
                                         });
        names.insert(at, name);
    }
    return names;
}

// A button's picture for desktops whose icon theme has none.
QIcon DrawnIcon(Picture picture) {
    return PaintedIcon(16, [picture](QPainter& painter) { DrawPicture(painter, picture); });
}

} // namespace

// Makes and connects the widgets in the order they appear. No editor is attached yet, so until
// SetEditor runs the handlers find m_editor null and change no text.
TWPToolBar::TWPToolBar(QWidget* parent) : QToolBar(parent) {
    setWindowTitle(tr("Formatting"));
    setObjectName(QStringLiteral("WPToolBar"));
    // It stays where its window puts it, with small pictures, so that all of it fits
    // beside the label.
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));

    m_fontName = new QComboBox(this);
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontName->addItems(FontNames());
    // As wide as the longest name where there is room; narrower only when the
    // toolbar would otherwise hide its buttons. The list always shows whole names.
    m_fontName->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_fontName->setMinimumContentsLength(8);
    QAbstractItemView* names = m_fontName->view();
    names->setMinimumWidth(names->sizeHintForColumn(0) +
                           2 * names->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                           names->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_fontName->setToolTip(tr("Font"));
    m_fontName->lineEdit()->setAccessibleName(tr("Font"));
    addWidget(m_fontName);
    connect(m_fontName, &QComboBox::textActivated, this, &TWPToolBar::ApplyFontName);
    // A typed name that is not in the list reaches the editor too.
    connect(m_fontName->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // For a name in the list, whatever its case, the combo box emits textActivated itself on
        // Enter; the test keeps such a name from being applied twice.
        if (m_fontName->findText(m_fontName->currentText(), Qt::MatchFixedString) < 0)
            ApplyFontName(m_fontName->currentText());
    });

    m_fontSize = new QComboBox(this);
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : StandardSizes())
        m_fontSize->addItem(QString::number(size));
    // While the text is outside this range the line edit emits no returnPressed, so a typed 5 does
    // not reach ApplyFontSize.
    m_fontSize->setValidator(new QIntValidator(SmallestSize, LargestSize, m_fontSize));
    // Completing "7" to "72" would turn a refused size into another one.
    m_fontSize->setCompleter(nullptr);
    m_fontSize->setMinimumContentsLength(3);
    m_fontSize->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_fontSize->setToolTip(tr("Font size"));
    m_fontSize->lineEdit()->setAccessibleName(tr("Font size"));
    addWidget(m_fontSize);
    connect(m_fontSize, &QComboBox::textActivated, this, &TWPToolBar::ApplyFontSize);
    connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_fontSize->findText(m_fontSize->currentText()) < 0)
            ApplyFontSize(m_fontSize->currentText());
    });

    m_color = new QComboBox(this);
    // An entry's index is its colour number: ApplyColor passes the index on to the editor, and
    // UpdateFromEditor selects by ColorNr. The entries must therefore stay in the order of
    // WPColor::Standard().
    for (int i = 0; i < WPColor::StandardCount; ++i)
        m_color->addItem(WPColor::Swatch(WPColor::Standard()[i]),
                         QString::fromLatin1(WPColor::StandardNames()[i]));
    m_color->setToolTip(tr("Font colour"));
    addWidget(m_color);
    connect(m_color, &QComboBox::activated, this, &TWPToolBar::ApplyColor);

    addSeparator();
    m_bold = AddAction("format-text-bold", DrawnIcon(Picture::Bold), tr("Bold"), tr("B"),
                       tr("Bold (Ctrl+B)"));
    m_italic = AddAction("format-text-italic", DrawnIcon(Picture::Italic), tr("Italic"), tr("I"),
                         tr("Italic (Ctrl+I)"));
    m_underline = AddAction("format-text-underline", DrawnIcon(Picture::Underline), tr("Underline"),
                            tr("U"), tr("Underline (Ctrl+U)"));
    for (QAction* action : {m_bold, m_italic, m_underline})
        action->setCheckable(true);
    // Makes the handler for one style bit; triggered passes the button's new checked state, which
    // becomes the value of the bit.
    const auto style = [this](unsigned bit) {
        return [this, bit](bool on) {
            if (m_editor) {
                m_editor->SetStyleBit(bit, on);
                BackToEditor();
            }
        };
    };
    connect(m_bold, &QAction::triggered, this, style(WPStyle::Bold));
    connect(m_italic, &QAction::triggered, this, style(WPStyle::Italic));
    connect(m_underline, &QAction::triggered, this, style(WPStyle::Underline));

    addSeparator();
    // An action group is exclusive by default: checking one alignment unchecks the other two, so
    // UpdateFromEditor has to check just the one in use.
    m_alignment = new QActionGroup(this);
    m_alignLeft = AddAction("format-justify-left", DrawnIcon(Picture::Left), tr("Align Left"),
                            tr("Left"), tr("Align left"));
    m_alignCenter = AddAction("format-justify-center", DrawnIcon(Picture::Centre), tr("Centre"),
                              tr("Centre"), tr("Centre"));
    m_alignRight = AddAction("format-justify-right", DrawnIcon(Picture::Right), tr("Align Right"),
                             tr("Right"), tr("Align right"));
    const std::pair<QAction*, Qt::Alignment> alignments[] = {{m_alignLeft, Qt::AlignLeft},
                                                             {m_alignCenter, Qt::AlignHCenter},
                                                             {m_alignRight, Qt::AlignRight}};
    for (const auto& [action, alignment] : alignments) {
        action->setCheckable(true);
        m_alignment->addAction(action);
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name. It also gives each handler its own copy, as the array is gone
        // when the constructor ends.
        connect(action, &QAction::triggered, this, [this, alignment = alignment] {
            if (m_editor) {
                m_editor->SetAlignment(alignment);
                BackToEditor();
            }
        });
    }

    addSeparator();
    m_copy = AddAction("edit-copy", DrawnIcon(Picture::Copy), tr("Copy"), tr("Copy"), tr("Copy"));
    m_cut = AddAction("edit-cut", DrawnIcon(Picture::Cut), tr("Cut"), tr("Cut"), tr("Cut"));
    m_paste =
        AddAction("edit-paste", DrawnIcon(Picture::Paste), tr("Paste"), tr("Paste"), tr("Paste"));
    m_selectAll = AddAction("edit-select-all", DrawnIcon(Picture::All), tr("Select All"), tr("All"),
                            tr("Select all"));
    const auto command = [this](void (TWPRichText::*operation)()) {
        return [this, operation] {
            if (m_editor) {
                (m_editor->*operation)();
                BackToEditor();
            }
        };
    };
    connect(m_copy, &QAction::triggered, this, command(&TWPRichText::CopyToClipboard));
    connect(m_cut, &QAction::triggered, this, command(&TWPRichText::CutToClipboard));
    connect(m_paste, &QAction::triggered, this, command(&TWPRichText::PasteFromClipboard));
    connect(m_selectAll, &QAction::triggered, this, command(&TWPRichText::SelectAllText));

    addSeparator();
    m_field = new QComboBox(this);
    m_field->setEditable(true);
    m_field->setInsertPolicy(QComboBox::NoInsert);
    m_field->lineEdit()->setPlaceholderText(tr("Insert Field"));
    // Narrow, for the toolbar to fit beside the label; the list shows whole names.
    m_field->setMinimumContentsLength(5);
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_field->setToolTip(tr("Insert Field: a column of the list, or a name typed"));
    m_field->setAccessibleName(tr("Insert Field"));
    m_field->lineEdit()->setAccessibleName(tr("Insert Field"));
    addWidget(m_field);
    // The arrow keys open the list rather than insert field after field.
    m_field->installEventFilter(this);
    connect(m_field, &QComboBox::textActivated, this, &TWPToolBar::InsertField);
    // A name typed that is not in the list goes in too; one in the list is activated.
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_field->findText(m_field->currentText(), Qt::MatchFixedString) < 0)
            InsertField(m_field->currentText());
    });
    // Puts in the number entry and the separator, so that the box is usable, and FieldNames can
    // count from 2, before any names are given.
    SetFieldNames({});
}

// Both the list entry and the comparison in InsertField take the text from here, which keeps the
// two equal when it is translated.
QString TWPToolBar::NumberEntry() {
    return tr("Number...");
}

TWPToolBar::TWPToolBar(TWPRichText* editor, QWidget* parent) : TWPToolBar(parent) {
    SetEditor(editor);
}

const QList<int>& TWPToolBar::StandardSizes() {
    static const QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

// The toolbar is the action's parent and owns it. addAction appends, so the order of the calls is
// the order of the buttons.
QAction* TWPToolBar::AddAction(const char* themeIcon, const QIcon& drawn, const QString& text,
                               const QString& iconText, const QString& toolTip) {
    auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(themeIcon), drawn), text, this);
    action->setIconText(iconText);
    action->setToolTip(toolTip);
    addAction(action);
    return action;
}

// Moves the toolbar from one editor to another, or to none when given null. The old connections go
// first, so setting the same editor twice does not double them, and a former editor no longer
// updates this toolbar. With null the widgets keep their last values, because UpdateFromEditor
// returns at once.
void TWPToolBar::SetEditor(TWPRichText* editor) {
    for (const QMetaObject::Connection& connection : m_editorConnections)
        disconnect(connection);
    m_editorConnections.clear();
    if (m_editor)
        m_editor->SetFocusCompanion(nullptr);
    m_editor = editor;
    if (editor) {
        editor->SetFocusCompanion(this);
        m_editorConnections.append(
            connect(editor, &TWPRichText::CaretMoved, this, &TWPToolBar::UpdateFromEditor));
        m_editorConnections.append(
            connect(editor, &TWPRichText::OnChange, this, &TWPToolBar::UpdateFromEditor));
    }
    UpdateFromEditor();
}

// Works out all values at the caret first, returns if they are shown already, and sets them
// otherwise. It runs after caret moves, changes and toolbar commands, so it must not set off the
// handlers.
void TWPToolBar::UpdateFromEditor() {
    if (!m_editor)
        return;
    const TWPWritingAttr attr = m_editor->GetWritingAttr();
    // A font that is not installed shows as the one it is drawn in. Asking fontconfig
    // takes long, and the caret moves often: the editor's cache asks once per name.
    const QString family = m_editor->Fonts().DrawnFamily(m_editor->FontName(attr.FontNr));
    const QString size = SizeText(attr.Size);
    // A number outside the standard colours becomes -1, which leaves the colour box with nothing
    // selected.
    const int color =
        attr.ColorNr >= 0 && attr.ColorNr < WPColor::StandardCount ? attr.ColorNr : -1;
    // Centre is tested first, then right; whatever has neither flag, justified text for instance,
    // shows as left.
    const Qt::Alignment alignment = m_editor->Alignment();
    QAction* const aligned = alignment & Qt::AlignHCenter ? m_alignCenter
                             : alignment & Qt::AlignRight ? m_alignRight
                                                          : m_alignLeft;
    // The caret moves at every keystroke, mostly among the same attributes: what the
    // toolbar shows already is not set again.
    if (m_fontName->currentText() == family && m_fontSize->currentText() == size &&
        m_color->currentIndex() == color &&
        m_bold->isChecked() == bool(attr.Style & WPStyle::Bold) &&
        m_italic->isChecked() == bool(attr.Style & WPStyle::Italic) &&
        m_underline->isChecked() == bool(attr.Style & WPStyle::Underline) && aligned->isChecked())
        return;
    {
        // The blocker keeps the box's own signals from listeners while it is filled. The index has
        // to be set before the text, because setCurrentIndex rewrites the edit line: -1 empties
        // it, and setEditText then puts the unlisted name there.
        const QSignalBlocker blocker(m_fontName);
        const int listed = m_fontName->findText(family, Qt::MatchFixedString);
        m_fontName->setCurrentIndex(listed);
        // A font that is not installed still shows its name.
        m_fontName->setEditText(family);
    }
    {
        const QSignalBlocker blocker(m_fontSize);
        m_fontSize->setCurrentIndex(m_fontSize->findText(size));
        m_fontSize->setEditText(size);
    }
    {
        const QSignalBlocker blocker(m_color);
        m_color->setCurrentIndex(color);
    }
    // setChecked emits toggled but not triggered, and the handlers are connected to triggered, so
    // nothing is sent back to the editor.
    m_bold->setChecked(attr.Style & WPStyle::Bold);
    m_italic->setChecked(attr.Style & WPStyle::Italic);
    m_underline->setChecked(attr.Style & WPStyle::Underline);
    aligned->setChecked(true);
}

void TWPToolBar::ApplyFontName(const QString& name) {
    if (!m_editor || name.trimmed().isEmpty()) {
        UpdateFromEditor();
        return;
    }
    m_editor->SetFontName(name.trimmed());
    BackToEditor();
}

// Takes whole numbers from SmallestSize to LargestSize, both included: "12" is applied, while "7",
// "1639" and "12.5" are refused, the last because toInt fails on it.
void TWPToolBar::ApplyFontSize(const QString& text) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (m_editor && ok && size >= SmallestSize && size <= LargestSize) {
        m_editor->SetFontSize(size);
        BackToEditor();
    } else {
        // Anything else shows the size in use again.
        UpdateFromEditor();
    }
}

void TWPToolBar::ApplyColor(int index) {
    if (!m_editor)
        return;
    m_editor->SetTextColor(index);
    BackToEditor();
}

// Returning true swallows the key, so the combo box does not step to the next entry and activate
// it, which would insert a field at each press. Other events go to the base class.
bool TWPToolBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && m_field->count() > 0) {
            m_field->showPopup();
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

// Rebuilds the list from nothing. Its layout is fixed: the number entry at 0, the separator at 1,
// the names from 2 on; FieldNames relies on this.
void TWPToolBar::SetFieldNames(const QStringList& names) {
    const QSignalBlocker blocker(m_field);
    m_field->clear();
    m_field->addItem(NumberEntry());
    m_field->setItemData(0, tr("Insert a number that counts the labels"), Qt::ToolTipRole);
    m_field->insertSeparator(1);
    m_field->addItems(names);
    m_field->view()->setMinimumWidth(m_field->view()->sizeHintForColumn(0) +
                                     m_field->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Adding to an empty box selects the first entry; undoing that and emptying the text lets the
    // placeholder show.
    m_field->setCurrentIndex(-1);
    m_field->setEditText(QString());
}

QStringList TWPToolBar::FieldNames() const {
    QStringList names;
    for (int i = 2; i < m_field->count(); ++i)
        names << m_field->itemText(i);
    return names;
}

// Serves listed and typed names alike. The box is emptied first, even when nothing can be
// inserted, so that the placeholder returns and the same field can be chosen again.
void TWPToolBar::InsertField(const QString& name) {
    const QString trimmed = name.trimmed();
    {
        const QSignalBlocker blocker(m_field);
        m_field->setCurrentIndex(-1);
        m_field->setEditText(QString());
    }
    if (!m_editor || trimmed.isEmpty())
        return;
    if (trimmed == NumberEntry())
        m_editor->InsertNumber();
    else
        m_editor->InsertField(TLabelField::Column(trimmed));
    BackToEditor();
}

// Refreshes before moving the focus, so the toolbar shows what the editor made of the request: a
// font that is not installed may appear under the family drawn in its place. A hidden editor is
// not given the focus.
void TWPToolBar::BackToEditor() {
    UpdateFromEditor();
    if (m_editor && m_editor->isVisible())
        m_editor->SetFocus();
}
