#pragma once

#include <QFont>
#include <QLabel>
#include <QPalette>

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

} // namespace DialogParts
