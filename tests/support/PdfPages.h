#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Printed output read back: a PDF's pages as grey images at a resolution.
namespace PdfPages {

// The pages of a PDF as images at its resolution, from pdftoppm.
inline QList<QImage> Rasterised(const QString& pdf, int dpi) {
    QList<QImage> pages;
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return pages;
    const QString prefix = pdf + QStringLiteral(".page");
    if (QProcess::execute(pdftoppm,
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                           QStringLiteral("-png"), pdf, prefix}) != 0)
        return pages;
    const QFileInfo info(pdf);
    QStringList names = info.dir().entryList({info.fileName() + QStringLiteral(".page*.png")});
    names.sort();
    // A Letter page at 600 dpi is 34 million pixels, more than Qt reads by default.
    QImageReader::setAllocationLimit(1024);
    for (const QString& name : names)
        pages.append(QImage(info.dir().filePath(name)));
    return pages;
}

} // namespace PdfPages
