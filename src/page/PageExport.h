#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class TFDXPage;
struct TPrintRun;

// The page's chosen labels as a PDF of the sheet itself: its page the layout's sheet
// size, without unprintable margins and by default without printer fine-tuning (the
// values belong to a printer), drawn on the printing code path at a resolution, fonts
// embedded. (Qt's PDF writer rounds the page to whole points: A4's 595.3 become 595.)
namespace PageExport {

inline constexpr int DefaultResolution = 1200;

// Whether the page's four nudges move the labels: only when asked for, as the page
// tool's --fine-tuning does to try values out on paper.
enum class FineTuning { LeftOut, Applied };

// The PDF's bytes, copies sheets of it. Throws Failure "Unable to print" as printing
// does.
QByteArray PdfBytes(TFDXPage& page, int dotsPerInch = DefaultResolution, int copies = 1,
                    FineTuning fineTuning = FineTuning::LeftOut);

// The PDF of whatever print draws on the page's sheets, made as PdfBytes makes the
// page's: a merge prints its sheets into it through the page's PrintSheets.
using TSheetsJob = std::function<void(QPagedPaintDevice& writer, const TPrintRun& run)>;
QByteArray SheetsPdfBytes(const TFDXPage& page, int dotsPerInch, const TSheetsJob& print,
                          FineTuning fineTuning = FineTuning::LeftOut);

// Writes the PDF to path whole or not at all (an old file stays as it was). Throws
// Failure "Cannot create file PATH" (with the reason) or "Stream write error".
void WritePdf(TFDXPage& page, const QString& path, int dotsPerInch = DefaultResolution,
              int copies = 1, FineTuning fineTuning = FineTuning::LeftOut);
// The same for a file name as the system holds it (bytes, which need not be UTF-8).
void WriteNativePdf(TFDXPage& page, const QByteArray& nativePath,
                    int dotsPerInch = DefaultResolution, int copies = 1,
                    FineTuning fineTuning = FineTuning::LeftOut);

// The file name proposed for the PDF of a page file: its name with ".pdf" for its
// extension ("Accounts.FDX": "Accounts.pdf"); "Labels.pdf" for a page without one.
QString ProposedName(const QString& pageFile);

} // namespace PageExport
