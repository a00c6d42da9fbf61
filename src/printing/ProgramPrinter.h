#pragma once

#include "printing/PrintJobCheck.h"
#include "printing/PrinterAvailability.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
struct TLabelLayoutRecord;

// The program's one printer: the print system's default printer at its own
// resolution, on that printer's default paper. Qt would start it on A4 whatever the
// printer holds, and the print system would then shrink the job to fit the printer's
// paper, moving every label. The user's later choices in the set-up dialogs stay.
// With a name, that printer instead, made the same way (the page tool's --printer).
std::unique_ptr<QPrinter> MakeProgramPrinter(const QString& printerName = QString());

// A job's own settings, whatever the queue's defaults or an earlier print dialog left:
// its name, one side of the sheet per page (a duplex default would put the second
// copy on the back of the label sheet), one page per sheet, every page, and never
// scaled: a page fitted to the printable area shrinks every label by a percent or
// two, which no fine-tuning can correct. cups-filters' pdftopdf scales a page that is
// not the printer's paper unless told print-scaling=none; fit-to-page=false is the
// older drivers' name for it.
void SetJobOptions(QPrinter& printer, const QString& title);

// The paper of a layout's sheet: the standard size it is (either way round), else a
// size of its own.
QPageSize SheetPaper(const TLabelLayoutRecord& layout);
// "The printer's paper is A4; this layout is for Letter. Print on Letter?" when the
// printer's paper (as page, the way round it prints) is not the sheet's; empty when
// it is, to a fiftieth of an inch.
QString PaperQuestion(const QPageLayout& page, const TLabelLayoutRecord& layout);
// The printer prints on the layout's paper, the layout's way round.
void UseLayoutPaper(QPrinter& printer, const TLabelLayoutRecord& layout);

// Runs job on printer as one job named title and, on a CUPS queue, asks CUPS what
// became of it. A Failure the run throws is a failed outcome with its reason.
TPrintJobOutcome RunPrinterJob(QPrinter& printer, const QString& title, const TPrintJob& job);

// The printer the program prints on, kept up to date with the print system: the
// printer the user chose in a set-up dialog while it exists, else the default printer.
// The printer object keeps the user's paper and orientation until it has to be made
// for another printer.
class TProgramPrinter {
public:
    TProgramPrinter();
    ~TProgramPrinter();
    TProgramPrinter(const TProgramPrinter&) = delete;
    TProgramPrinter& operator=(const TProgramPrinter&) = delete;

    // Asks the print system afresh: whether there is a printer to print on, and which.
    // A chosen printer that is gone is forgotten; the printer object is made anew when
    // it is not the printer to print on.
    TPrinterState Refresh();
    // The printer object, made when first needed for the printer the last Refresh
    // found (without one, the chosen or the default printer).
    QPrinter& Printer();
    // The name the printer is known by.
    QString Name();
    // The user chose this printer (in a set-up dialog): it is the printer to print on
    // while it exists; the printer object is made anew when it is another's.
    void Choose(const QString& name);
    const QString& Chosen() const { return ChosenName; }

private:
    std::unique_ptr<QPrinter> Object;
    QString ChosenName;
    // The printer the last Refresh found to print on: the object is made for it when
    // first needed, not at the start-up's check.
    QString TargetName;
};
