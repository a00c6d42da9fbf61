#include "WPToolBar.h"

#include "WPRichText.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

QString SizeText(qreal points) {
    return QString::number(points, 'g', 4);
}

} // namespace

TWPToolBar::TWPToolBar(QWidget* parent) : QToolBar(parent) {
    setWindowTitle(tr("Formatting"));
    setObjectName(QStringLiteral("WPToolBar"));

    m_fontName = new QComboBox(this);
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontName->addItems(QFontDatabase::families());
    m_fontName->setMinimumContentsLength(14);
    m_fontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontName->setToolTip(tr("Font"));
    addWidget(m_fontName);
    connect(m_fontName, &QComboBox::textActivated, this, &TWPToolBar::ApplyFontName);
    // A typed name that is not in the list reaches the editor too.
    connect(m_fontName->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_fontName->findText(m_fontName->currentText(), Qt::MatchFixedString) < 0)
            ApplyFontName(m_fontName->currentText());
    });

    m_fontSize = new QComboBox(this);
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : StandardSizes())
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setValidator(new QIntValidator(SmallestSize, LargestSize, m_fontSize));
    // Completing "7" to "72" would turn a refused size into another one.
    m_fontSize->setCompleter(nullptr);
    m_fontSize->setMinimumContentsLength(3);
    m_fontSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontSize->setToolTip(tr("Font size"));
    addWidget(m_fontSize);
    connect(m_fontSize, &QComboBox::textActivated, this, &TWPToolBar::ApplyFontSize);
    connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_fontSize->findText(m_fontSize->currentText()) < 0)
            ApplyFontSize(m_fontSize->currentText());
    });

    m_color = new QComboBox(this);
    for (int i = 0; i < WPColor::StandardCount; ++i)
        m_color->addItem(WPColor::Swatch(WPColor::Standard()[i]),
                         QString::fromLatin1(WPColor::StandardNames()[i]));
    m_color->setToolTip(tr("Font colour"));
    addWidget(m_color);
    connect(m_color, &QComboBox::activated, this, &TWPToolBar::ApplyColor);

    addSeparator();
    m_bold = AddAction("format-text-bold", tr("Bold"), tr("B"), tr("Bold (Ctrl+B)"));
    m_italic = AddAction("format-text-italic", tr("Italic"), tr("I"), tr("Italic (Ctrl+I)"));
    m_underline =
        AddAction("format-text-underline", tr("Underline"), tr("U"), tr("Underline (Ctrl+U)"));
    for (QAction* action : {m_bold, m_italic, m_underline})
        action->setCheckable(true);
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
    m_alignment = new QActionGroup(this);
    m_alignLeft = AddAction("format-justify-left", tr("Align Left"), tr("Left"), tr("Align left"));
    m_alignCenter = AddAction("format-justify-center", tr("Centre"), tr("Centre"), tr("Centre"));
    m_alignRight =
        AddAction("format-justify-right", tr("Align Right"), tr("Right"), tr("Align right"));
    const std::pair<QAction*, Qt::Alignment> alignments[] = {{m_alignLeft, Qt::AlignLeft},
                                                             {m_alignCenter, Qt::AlignHCenter},
                                                             {m_alignRight, Qt::AlignRight}};
    for (const auto& [action, alignment] : alignments) {
        action->setCheckable(true);
        m_alignment->addAction(action);
        connect(action, &QAction::triggered, this, [this, alignment = alignment] {
            if (m_editor) {
                m_editor->SetAlignment(alignment);
                BackToEditor();
            }
        });
    }

    addSeparator();
    m_copy = AddAction("edit-copy", tr("Copy"), tr("Copy"), tr("Copy"));
    m_cut = AddAction("edit-cut", tr("Cut"), tr("Cut"), tr("Cut"));
    m_paste = AddAction("edit-paste", tr("Paste"), tr("Paste"), tr("Paste"));
    m_selectAll = AddAction("edit-select-all", tr("Select All"), tr("All"), tr("Select all"));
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
}

TWPToolBar::TWPToolBar(TWPRichText* editor, QWidget* parent) : TWPToolBar(parent) {
    SetEditor(editor);
}

const QList<int>& TWPToolBar::StandardSizes() {
    static const QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

QAction* TWPToolBar::AddAction(const char* themeIcon, const QString& text, const QString& iconText,
                               const QString& toolTip) {
    auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(themeIcon)), text, this);
    // Shown instead of the icon where the theme has none.
    action->setIconText(iconText);
    action->setToolTip(toolTip);
    addAction(action);
    return action;
}

void TWPToolBar::SetEditor(TWPRichText* editor) {
    for (const QMetaObject::Connection& connection : m_editorConnections)
        disconnect(connection);
    m_editorConnections.clear();
    m_editor = editor;
    if (editor) {
        m_editorConnections.append(
            connect(editor, &TWPRichText::CaretMoved, this, &TWPToolBar::UpdateFromEditor));
        m_editorConnections.append(
            connect(editor, &TWPRichText::OnChange, this, &TWPToolBar::UpdateFromEditor));
    }
    UpdateFromEditor();
}

void TWPToolBar::UpdateFromEditor() {
    if (!m_editor)
        return;
    const TWPWritingAttr attr = m_editor->GetWritingAttr();
    const QString family = m_editor->FontName(attr.FontNr);
    {
        const QSignalBlocker blocker(m_fontName);
        const int listed = m_fontName->findText(family, Qt::MatchFixedString);
        m_fontName->setCurrentIndex(listed);
        // A font that is not installed still shows its name.
        m_fontName->setEditText(family);
    }
    {
        const QSignalBlocker blocker(m_fontSize);
        m_fontSize->setCurrentIndex(m_fontSize->findText(SizeText(attr.Size)));
        m_fontSize->setEditText(SizeText(attr.Size));
    }
    {
        const QSignalBlocker blocker(m_color);
        m_color->setCurrentIndex(
            attr.ColorNr >= 0 && attr.ColorNr < WPColor::StandardCount ? attr.ColorNr : -1);
    }
    m_bold->setChecked(attr.Style & WPStyle::Bold);
    m_italic->setChecked(attr.Style & WPStyle::Italic);
    m_underline->setChecked(attr.Style & WPStyle::Underline);
    const Qt::Alignment alignment = m_editor->Alignment();
    if (alignment & Qt::AlignHCenter)
        m_alignCenter->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_alignRight->setChecked(true);
    else
        m_alignLeft->setChecked(true);
}

void TWPToolBar::ApplyFontName(const QString& name) {
    if (!m_editor || name.trimmed().isEmpty()) {
        UpdateFromEditor();
        return;
    }
    m_editor->SetFontName(name.trimmed());
    BackToEditor();
}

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

void TWPToolBar::BackToEditor() {
    UpdateFromEditor();
    if (m_editor && m_editor->isVisible())
        m_editor->SetFocus();
}
