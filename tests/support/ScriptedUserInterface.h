#pragma once

#include "app/UserInterface.h"
#include "layouts/LabelLayoutRecord.h"
#include "printing/AlignmentSheet.h"
#include "printing/ProgramPrinter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QStringList>

#include <deque>
#include <functional>

// The user, as a test scripts them: every message is recorded, and each question
// or dialog takes the next scripted answer (a test that runs out of answers fails).
class TScriptedUserInterface : public TUserInterface {
public:
    struct Shown {
        QString kind; // "Inform", "Confirm", "Ask", "Warn", "Error", "Open", "Save", "Layout",
                      // "Font", "About"
        QString text; // the message, or the dialog's title
        QString caption;
    };
    QList<Shown> Log;
    int Beeps = 0;

    std::deque<bool> ConfirmAnswers;
    std::deque<TAnswer> AskAnswers;
    // Warnings: true is OK, false Cancel.
    std::deque<bool> WarnAnswers;
    std::deque<std::optional<QString>> OpenAnswers;
    std::deque<std::optional<QString>> SaveAnswers;
    std::deque<std::optional<QByteArray>> LayoutAnswers;
    std::deque<std::optional<TDefaultFont>> FontAnswers;
    // Fine-tuning: the values the dialog would close with on Ok; nullopt is Cancel.
    // They are for all printers unless FineTuneThisPrinterOnly, for the printer the
    // dialog starts on (the program's) unless FineTunePrinterChosen names another.
    std::deque<std::optional<TPrinterCorrections>> FineTuneAnswers;
    bool FineTuneThisPrinterOnly = false;
    QString FineTunePrinterChosen;
    // The values the dialog showed for the printer it started on, and whether that
    // printer had values of its own.
    QList<TPrinterCorrections> FineTuneShown;
    QList<bool> FineTuneOwnShown;
    // Labels Print: the result, and with 99 the positions and copies it hands over.
    struct TPrintAnswer {
        int Result = 99;
        std::array<bool, 501> Selected{};
        int Copies = 1;
    };
    // With Print, the sheet's used positions as the user leaves them, one per Labels
    // Print; as shown when there is none.
    std::deque<std::array<bool, 501>> UsedAnswers;
    std::deque<std::optional<TPrintAnswer>> PrintAnswers;
    // What each Labels Print was shown: its command, the labels holding text and the
    // selection it started from.
    struct TPrintAsked {
        TLabelsPrintCommand Command = TLabelsPrintCommand::Print;
        std::array<bool, 501> HoldsText{};
        std::array<bool, 501> Start{};
        std::array<bool, 501> Used{};
    };
    QList<TPrintAsked> PrintAsked;
    // Where the print command prints; a test sets it.
    QPagedPaintDevice* PrintDevice = nullptr;
    QList<TFileDialogRequest> FileRequests;

    QStringList Messages(const QString& kind) const {
        QStringList texts;
        for (const Shown& shown : Log)
            if (shown.kind == kind)
                texts << shown.text;
        return texts;
    }
    QStringList Kinds() const {
        QStringList kinds;
        for (const Shown& shown : Log)
            kinds << shown.kind;
        return kinds;
    }

    void Inform(QWidget*, const QString& text) override { Log.append({"Inform", text, {}}); }
    // The answer each question offered for Enter, in the order asked.
    QList<TPreset> ConfirmPresets;
    bool Confirm(QWidget*, const QString& text, const QString& caption, TPreset preset) override {
        Log.append({"Confirm", text, caption});
        ConfirmPresets.append(preset);
        return Take(ConfirmAnswers, false);
    }
    TAnswer Ask(QWidget*, const QString& text, const QString& caption) override {
        Log.append({"Ask", text, caption});
        return Take(AskAnswers, TAnswer::Cancel);
    }
    bool Warn(QWidget*, const QString& text, const QString& caption) override {
        Log.append({"Warn", text, caption});
        return Take(WarnAnswers, false);
    }
    void ShowError(QWidget*, const QString& text) override { Log.append({"Error", text, {}}); }
    std::optional<QString> GetOpenFileName(QWidget*, const TFileDialogRequest& request) override {
        Log.append({"Open", request.Title, {}});
        FileRequests.append(request);
        return Take(OpenAnswers, std::optional<QString>());
    }
    std::optional<QString> GetSaveFileName(QWidget*, const TFileDialogRequest& request) override {
        Log.append({"Save", request.Title, {}});
        FileRequests.append(request);
        return Take(SaveAnswers, std::optional<QString>());
    }
    std::optional<QByteArray> ChooseLayout(QWidget*, TFDXPagePanel&) override {
        Log.append({"Layout", {}, {}});
        return Take(LayoutAnswers, std::optional<QByteArray>());
    }
    bool ChooseDefaultFont(QWidget*, TDefaultFont& font) override {
        Log.append({"Font", {}, {}});
        const std::optional<TDefaultFont> answer = Take(FontAnswers, std::optional<TDefaultFont>());
        if (!answer)
            return false;
        font = *answer;
        return true;
    }
    bool FineTunePrinter(QWidget*, TFineTuning& tuning) override {
        Log.append({"FineTune", {}, {}});
        if (tuning.Printer.isEmpty())
            tuning.Printer = PrinterName();
        FineTuneShown.append(tuning.ValuesFor(tuning.Printer));
        FineTuneOwnShown.append(tuning.HasOwnValues(tuning.Printer));
        const std::optional<TPrinterCorrections> answer =
            Take(FineTuneAnswers, std::optional<TPrinterCorrections>());
        if (!answer)
            return false;
        if (!FineTunePrinterChosen.isEmpty())
            tuning.Printer = FineTunePrinterChosen;
        tuning.Values = *answer;
        tuning.ThisPrinterOnly = FineTuneThisPrinterOnly;
        return true;
    }
    // Alignment readings: what the user would type into the dialog; nullopt is
    // Cancel. With Ok the values are what the readings give. The dialog is told the
    // labels the sheet put its scales at.
    std::deque<std::optional<Alignment::TEdgeReadings>> AlignmentAnswers;
    QList<TPrinterCorrections> AlignmentShown;
    QList<Alignment::TScalePlaces> AlignmentPlaces;
    bool ReadAlignment(QWidget*, const TLabelLayoutRecord& layout,
                       const Alignment::TScalePlaces& places,
                       TPrinterCorrections& values) override {
        Log.append({"Alignment", QString::fromLatin1(layout.LayoutName), {}});
        AlignmentShown.append(values);
        AlignmentPlaces.append(places);
        const std::optional<Alignment::TEdgeReadings> answer =
            Take(AlignmentAnswers, std::optional<Alignment::TEdgeReadings>());
        if (!answer)
            return false;
        values = Alignment::CorrectionsFromReadings(*answer, places, values);
        return true;
    }
    // The print dialog of a command without its own: true is Print, false Cancel.
    std::deque<bool> PrintDialogAnswers;
    bool ChoosePrinter(QWidget*) override {
        Log.append({"PrintDialog", {}, {}});
        TouchRealPrinter();
        return Take(PrintDialogAnswers, false);
    }
    int ChooseLabelsToPrint(QWidget*, const TLabelLayoutRecord& layout, TLabelsPrintCommand command,
                            const std::array<bool, 501>& holdsText, std::array<bool, 501>& selected,
                            std::array<bool, 501>& used, int& copies) override {
        Log.append({"LabelsPrint", QString::fromLatin1(layout.LayoutName), {}});
        PrintAsked.append({command, holdsText, selected, used});
        TouchRealPrinter();
        const std::optional<TPrintAnswer> answer =
            Take(PrintAnswers, std::optional<TPrintAnswer>());
        if (!answer)
            return 2;
        if (answer->Result == 99) {
            selected = answer->Selected;
            if (!UsedAnswers.empty())
                used = Take(UsedAnswers, used);
            copies = answer->Copies;
            if (BeforePrint)
                BeforePrint();
        }
        return answer->Result;
    }
    // Print Setup: with a real printer, the printer the user picks there (nullopt is
    // Cancel).
    std::deque<std::optional<QString>> SetupAnswers;
    void PrinterSetup(QWidget*) override {
        Log.append({"PrinterSetup", {}, {}});
        if (!RealPrinter)
            return;
        const std::optional<QString> name = Take(SetupAnswers, std::optional<QString>());
        if (name)
            RealPrinter->Choose(*name);
    }
    // Jobs go to PrintDevice, or with RealPrinter set to that printer of a real
    // (the test's own) CUPS scheduler, checked with CUPS as the program checks them.
    TProgramPrinter* RealPrinter = nullptr;
    // The real dialogs show the printer object, which makes it for the printer found.
    void TouchRealPrinter() {
        if (RealPrinter)
            RealPrinter->Printer();
    }
    // Without a real printer, whether there is one to print on, as the test says.
    TPrinterState ScriptedPrinterState = TPrinterState::Ready;
    TPrinterState PrinterState() override {
        return RealPrinter ? RealPrinter->Refresh() : ScriptedPrinterState;
    }
    QString PrinterName() override {
        return RealPrinter ? RealPrinter->Name() : QStringLiteral("Test Printer");
    }
    QStringList JobTitles;
    // Called as Labels Print closes with Print, before the job starts.
    std::function<void()> BeforePrint;
    TPrintJobOutcome PrintJob(const QString& title, const TPrintJob& job) override {
        JobTitles << title;
        if (RealPrinter)
            return RunPrinterJob(RealPrinter->Printer(), title, job);
        return RunPrintJob(
            *PrintDevice, [this] { ++Aborts; }, job, nullptr);
    }
    // Print Preview: the pages are drawn, as for the preview, on PreviewDevice.
    void PreviewPrint(QWidget*, const QString& title,
                      const std::function<void(QPagedPaintDevice&, bool)>& paint,
                      const std::function<void(const TPrintJobOutcome&)>& told) override {
        Log.append({"Preview", title, {}});
        told(RunPrintJob(
            *PreviewDevice, {},
            [&paint](QPagedPaintDevice& device, const std::function<void()>&) {
                paint(device, true);
            },
            nullptr));
    }
    QPagedPaintDevice* PreviewDevice = nullptr;
    int Aborts = 0;
    // The symbol picker: the RTF it would put on the clipboard; nullopt is Cancel.
    bool ChooseSymbol(QWidget*) override {
        Log.append({"Symbol", {}, {}});
        const std::optional<QByteArray> rtf = Take(SymbolAnswers, std::optional<QByteArray>());
        if (!rtf)
            return false;
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), *rtf);
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }
    std::deque<std::optional<QByteArray>> SymbolAnswers;
    // Fill from List: the real dialog, shown, its messages and file dialogs these;
    // FillFromListScript works it as the user would, then it closes. Each request is
    // kept as it came.
    std::function<void(TFillFromListDialog&)> FillFromListScript;
    QList<TFillFromListRequest> FillFromListAsked;
    void FillFromList(QWidget* parent, TFillFromListRequest& request) override {
        Log.append({"FillFromList", {}, {}});
        FillFromListAsked.append(request);
        TFillFromListDialog::Run(
            parent, 96, request,
            [this](TFillFromListDialog& dialog) {
                dialog.OnInform = [this, &dialog](const QString& text) { Inform(&dialog, text); };
                dialog.OnOpenFile = [this, &dialog](const TFileDialogRequest& file) {
                    return GetOpenFileName(&dialog, file);
                };
                dialog.OnHelp = [this](int contextNumber) {
                    Log.append({"Help", QString::number(contextNumber), {}});
                };
            },
            [this](TFillFromListDialog& dialog) {
                dialog.show();
                if (FillFromListScript)
                    FillFromListScript(dialog);
                dialog.close();
            });
    }
    void ShowAbout(QWidget*) override { Log.append({"About", {}, {}}); }
    void Beep() override { ++Beeps; }

    bool OutOfAnswers = false;

private:
    // g++ 12 at -O2 reports copies of std::optional<QString> as "maybe uninitialized"
    // (a known false positive); the copy below is of an engaged or empty optional.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    template <typename T>
    T Take(std::deque<T>& answers, T fallback) {
        if (answers.empty()) {
            OutOfAnswers = true; // the test did not expect this question
            return fallback;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
#pragma GCC diagnostic pop
};
