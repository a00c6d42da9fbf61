#pragma once

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

// The look the printing dialogs share: their Arial sizes and the boxes' title strips.
namespace DialogParts {

inline QFont DialogFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A box's title as a strip in the selection colours of parent's palette.
inline QLabel* TitleStrip(const QString& text, QWidget* parent, const QPalette& colours) {
    auto* title = new QLabel(text, parent);
    title->setAutoFillBackground(true);
    QPalette strip = title->palette();
    strip.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    strip.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    title->setPalette(strip);
    title->setContentsMargins(4, 2, 4, 2);
    return title;
}

// A dialog button of the printing dialogs' size, with its tool tip when given.
inline QPushButton* DialogButton(const char* caption, const char* hint, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setMinimumSize(89, 33);
    if (hint)
        button->setToolTip(QString::fromLatin1(hint));
    return button;
}

} // namespace DialogParts
