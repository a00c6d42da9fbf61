#pragma once

#include "merge/FillFromListDialog.h"
#include "printing/AlignmentSheet.h"
#include "printing/LabelSelection.h"
#include "printing/PrintJobCheck.h"
#include "printing/PrinterAvailability.h"
#include "printing/PrinterCorrections.h"
#include "printing/ProgramPrinter.h"
#include "widgets/FileChooser.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QWidget;
class TFDXPagePanel;
struct TLabelLayoutRecord;

// The default editor font as the preferences keep it.
struct TDefaultFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    int Color = 0; // 0x00BBGGRR
    bool operator==(const TDefaultFont&) const = default;
};

// Everything the main window asks of the user goes through this seam: the program
// implements it with the real dialogs, tests with a scripted double.
class TUserInterface {
public:
    virtual ~TUserInterface() = default;

    // An information box ("Information", one OK button); a carriage return starts a
    // new line.
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    // A Yes/No question with the question icon; true for Yes. Enter gives the
    // preset answer.
    enum class TPreset { Yes, No };
    virtual bool Confirm(QWidget* parent, const QString& text, const QString& caption,
                         TPreset preset) = 0;
    // An error no command caught, shown by the application's general error report.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // A question with Yes (the default), No and Cancel (also Escape), question icon.
    enum class TAnswer { Yes, No, Cancel };
    virtual TAnswer Ask(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A warning with OK (the default) and Cancel (also Escape); true for OK.
    virtual bool Warn(QWidget* parent, const QString& text, const QString& caption) = 0;

    virtual std::optional<QString> GetOpenFileName(QWidget* parent,
                                                   const TFileDialogRequest& request) = 0;
    virtual std::optional<QString> GetSaveFileName(QWidget* parent,
                                                   const TFileDialogRequest& request) = 0;

    // The Select Layout dialog over the page's layout table; the chosen name, if any.
    virtual std::optional<QByteArray> ChooseLayout(QWidget* parent, TFDXPagePanel& source) = 0;

    // The default editor font dialog; false when cancelled.
    virtual bool ChooseDefaultFont(QWidget* parent, TDefaultFont& font) = 0;

    // The printer fine-tuning dialog, for the program's printer (which the dialog fills
    // in with the printers to choose from) or another chosen there, with tuning's
    // values; with Ok tuning holds the printer, values and scope chosen and the result
    // is true.
    virtual bool FineTunePrinter(QWidget* parent, TFineTuning& tuning) = 0;
    // The readings of an alignment sheet printed for a layout with its scales at
    // places; with Ok the corrections take the values they give and the result is true.
    virtual bool ReadAlignment(QWidget* parent, const TLabelLayoutRecord& layout,
                               const Alignment::TScalePlaces& places,
                               TPrinterCorrections& values) = 0;

    // "Labels Print" for a layout, its main button named for command, the positions
    // that hold text marked (position p is cell p + 1), starting from the positions
    // in selected and the sheet's used positions in used: its result (99 print, 2
    // cancelled), and with 99 the chosen positions, the used ones and the number of
    // copies. The program's printer may be given the layout's paper in it.
    virtual int ChooseLabelsToPrint(QWidget* parent, const TLabelLayoutRecord& layout,
                                    TLabelsPrintCommand command,
                                    const std::array<bool, 501>& holdsText,
                                    std::array<bool, 501>& selected, std::array<bool, 501>& used,
                                    int& copies) = 0;
    // Qt's print dialog on the program's printer (printer choice, Print or Cancel),
    // for a print command that has no dialog of its own; true for Print.
    virtual bool ChoosePrinter(QWidget* parent) = 0;
    // Print Setup: the choice of printer and its page set-up.
    virtual void PrinterSetup(QWidget* parent) = 0;
    // Brings the program's printer up to date with the print system (the printer the
    // user chose while it exists, else the default printer) and says whether there is
    // one to print on.
    virtual TPrinterState PrinterState() = 0;
    // The name the program's printer is known by.
    virtual QString PrinterName() = 0;
    // Runs job on the program's printer, which keeps its choices for the program run,
    // as one job named title: what became of it.
    virtual TPrintJobOutcome PrintJob(const QString& title, const TPrintJob& job) = 0;
    // Qt's print preview of the program's printer. paint draws the pages onto the
    // device it is given, told whether they are for the preview (true) or printed
    // from it (false), and reports a failure by throwing Failure. Printed, the pages
    // are one job named title; told hears what became of each job, and of a preview
    // that failed.
    virtual void PreviewPrint(QWidget* parent, const QString& title,
                              const std::function<void(QPagedPaintDevice&, bool)>& paint,
                              const std::function<void(const TPrintJobOutcome&)>& told) = 0;

    // "Fill from List" for the request; it hands back the choices and used positions
    // the user left.
    virtual void FillFromList(QWidget* parent, TFillFromListRequest& request) = 0;

    // The symbol picker, kept for the program run; true when it put a symbol on the
    // clipboard (as RTF and plain text) for the label editor to paste.
    virtual bool ChooseSymbol(QWidget* parent) = 0;

    virtual void ShowAbout(QWidget* parent) = 0;

    virtual void Beep() = 0;
};
