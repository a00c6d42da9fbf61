#pragma once

#include "BenchPages.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPage.h"

#include <QTextCursor>
#include <QTextDocument>

// The page the printing benchmarks print: the largest layout, every one of its 200
// labels holding three lines in two fonts, all chosen.
inline void FillFullPrintPage(TFDXPage& page) {
    page.AddLayout(FullLayout());
    page.SetLayout(FullLayout().LayoutName, false);
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Liberation Sans")});
    title.setFontPointSize(10);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat body;
    body.setFontFamilies({QStringLiteral("Liberation Serif")});
    body.setFontPointSize(8);
    for (int n = 1; n <= page.LabelsPerPage(); ++n) {
        QTextCursor cursor(page.CellRtfText(n)->RtfText());
        cursor.insertText(QStringLiteral("Customer file %1").arg(n), title);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Invoices 2026, quarters one to four"), body);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Room 4.12, cabinet B"), body);
    }
    page.PrintSelection.fill(true);
}
