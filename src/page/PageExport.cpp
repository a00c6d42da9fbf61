/*
 * Draws labels into a PDF held in memory and writes a file only from the finished bytes, so a
 * failure while drawing leaves before the file is touched. SheetsPdfBytes sets up the sheet and
 * runs whatever drawing job it is given; PdfBytes hands it the page's own printing. The file
 * functions end in PdfBytes too.
 */
#include "PageExport.h"

#include "FDXPage.h"
#include "base/AtomicFile.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>

namespace PageExport {

QByteArray PdfBytes(TFDXPage& page, int dotsPerInch, int copies, FineTuning fineTuning) {
    return SheetsPdfBytes(
        page, dotsPerInch,
        [&page, copies](QPagedPaintDevice& writer, const TPrintRun& run) {
            page.PrintLabels(writer, copies, {}, run);
        },
        fineTuning);
}

QByteArray SheetsPdfBytes(const TFDXPage& page, int dotsPerInch, const TSheetsJob& print,
                          FineTuning fineTuning) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before pdf is returned, while the buffer it writes to
        // still exists.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tabwright"));
        writer.setResolution(dotsPerInch);
        // The sheet in thousandths of an inch, the page exactly that size.
        const QSizeF inches(page.CurrentLayout.PageWidth / 1000.0,
                            page.CurrentLayout.PageHeight / 1000.0);
        // ExactMatch keeps a near standard size from replacing the sheet's own. Portrait takes
        // width and height as given, so a sheet 11000 wide and 8500 high stays 11 by 8.5 inches;
        // Landscape would swap them.
        writer.setPageLayout(
            QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        print(writer, TPrintRun{.FineTuning = fineTuning == FineTuning::Applied});
    }
    return pdf;
}

void WritePdf(TFDXPage& page, const QString& path, int dotsPerInch, int copies,
              FineTuning fineTuning) {
    WriteNativePdf(page, NativeFileName::Encode(path), dotsPerInch, copies, fineTuning);
}

void WriteNativePdf(TFDXPage& page, const QByteArray& nativePath, int dotsPerInch, int copies,
                    FineTuning fineTuning) {
    const QByteArray pdf = PdfBytes(page, dotsPerInch, copies, fineTuning);
    WriteNativeFileOrThrow(nativePath, pdf);
}

QString ProposedName(const QString& pageFile) {
    if (pageFile.isEmpty())
        return QStringLiteral("Labels.pdf");
    const QFileInfo info(pageFile);
    // Only the last extension goes: "A.2.FDX" gives "A.2.pdf". A name such as ".FDX" has no base,
    // so it is kept whole: ".FDX.pdf".
    const QString base =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QStringLiteral(".pdf"));
}

} // namespace PageExport
