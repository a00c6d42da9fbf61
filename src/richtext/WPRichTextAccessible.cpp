#include "WPRichTextAccessible.h"

#include "WPRichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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
