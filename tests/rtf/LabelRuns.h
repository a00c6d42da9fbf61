#pragma once

#include <QColor>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

// Fills a label document from a short description, for tests of the RTF writer.
// Each item is a run "text" or "text:attributes" (attributes separated by commas:
// b, i, u, s, sup, sub, red, serif, big), "|" to start a new paragraph, or
// "=attributes" for the current paragraph (c centred, r right, j justified, li a
// left indent of half an inch). Runs are in Arial 10 pt unless serif (Liberation
// Serif) or big (20 pt) say otherwise. A new paragraph's mark takes the format of
// the run before it.
namespace LabelRuns {

inline void Fill(QTextDocument* document, const QStringList& items) {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    for (const QString& item : items) {
        if (item == u"|") {
            cursor.insertBlock();
            continue;
        }
        if (item.startsWith(u'=')) {
            QTextBlockFormat block = cursor.blockFormat();
            for (const QString& a : item.mid(1).split(u',', Qt::SkipEmptyParts)) {
                if (a == u"c")
                    block.setAlignment(Qt::AlignHCenter);
                else if (a == u"r")
                    block.setAlignment(Qt::AlignRight);
                else if (a == u"j")
                    block.setAlignment(Qt::AlignJustify);
                else if (a == u"li")
                    block.setLeftMargin(720);
            }
            cursor.setBlockFormat(block);
            continue;
        }
        const qsizetype colon = item.lastIndexOf(u':');
        const QString text = colon < 0 ? item : item.left(colon);
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QStringLiteral("Arial")});
        format.setFontPointSize(10);
        if (colon >= 0) {
            for (const QString& a : item.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
                if (a == u"b")
                    format.setFontWeight(QFont::Bold);
                else if (a == u"i")
                    format.setFontItalic(true);
                else if (a == u"u")
                    format.setFontUnderline(true);
                else if (a == u"s")
                    format.setFontStrikeOut(true);
                else if (a == u"sup")
                    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                else if (a == u"sub")
                    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                else if (a == u"red")
                    format.setForeground(QColor(255, 0, 0));
                else if (a == u"serif")
                    format.setFontFamilies(QStringList{QStringLiteral("Liberation Serif")});
                else if (a == u"big")
                    format.setFontPointSize(20);
            }
        }
        cursor.insertText(text, format);
    }
}

} // namespace LabelRuns
