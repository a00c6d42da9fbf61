#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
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

// One area of a PDF's first page, in pixels of the whole page at dpi, as an image
// of that area alone; a null image without pdftoppm. Large pages at high resolutions
// are looked at this way, a part at a time.
inline QImage RasterisedArea(const QString& pdf, int dpi, const QRect& area) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return {};
    const QString prefix = pdf + QStringLiteral(".area");
    QFile::remove(prefix + QStringLiteral(".png"));
    if (QProcess::execute(pdftoppm,
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                           QStringLiteral("-png"), QStringLiteral("-singlefile"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), QStringLiteral("-x"), QString::number(area.x()),
                           QStringLiteral("-y"), QString::number(area.y()), QStringLiteral("-W"),
                           QString::number(area.width()), QStringLiteral("-H"),
                           QString::number(area.height()), pdf, prefix}) != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

// The box around the ink (grey below 160) of an image inside area; null without ink.
inline QRect InkIn(const QImage& image, const QRect& area) {
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A word of a PDF's text and where it lies, in pixels of the page at a resolution.
struct Word {
    QString Text;
    QRectF Box;
};

// The words of a PDF's first page, from pdftotext; none without it.
inline QList<Word> Words(const QString& pdf, int dpi) {
    QList<Word> words;
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return words;
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return words;
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const qreal scale = dpi / 72.0;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const QPointF from(m.captured(1).toDouble() * scale, m.captured(2).toDouble() * scale);
        const QPointF to(m.captured(3).toDouble() * scale, m.captured(4).toDouble() * scale);
        words.append({m.captured(5), QRectF(from, to)});
    }
    return words;
}

} // namespace PdfPages
