#include "QtUserInterface.h"

#include "AboutBox.h"
#include "AppGlobals.h"
#include "DefaultFontDialog.h"
#include "WindowOperations.h"
#include "base/NativeFileName.h"
#include "layouts/CustomLayoutDialog.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/OwnLayoutLibrary.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"
#include "printing/AlignmentReadings.h"
#include "printing/LabelPrintPrep.h"
#include "printing/PrintDialog.h"
#include "printing/PrintFineTune.h"
#include "printing/PrinterSetup.h"
#include "printing/ProgramPrinter.h"
#include "symbols/GetSymbol.h"
#include "widgets/NativeFolderModel.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <memory>
#include <optional>

QString MessageLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

namespace {

// Centres a dialog each time it is shown: the show event comes after the dialog took
// its final size and before it reaches the screen. Centred earlier, a dialog that
// sizes itself at its first show would stand with its corner at the centre.
class TCentreWhenShown : public QObject {
public:
    TCentreWhenShown(QWidget* dialog, std::function<void(QWidget*)> centre)
        : QObject(dialog), Centre(std::move(centre)) {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous())
            Centre(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> Centre;
};

} // namespace

TQtUserInterface::TQtUserInterface(std::function<void(QWidget*)> centre)
    : Centre(std::move(centre)) {}

void TQtUserInterface::Prepare(QWidget* dialog, bool centred) const {
    // Without a parent window there is nothing to be modal to but the application.
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    if (centred && Centre)
        new TCentreWhenShown(dialog, Centre);
}

void TQtUserInterface::ShowHelp(int contextNumber) const {
    if (Help)
        Help(contextNumber);
}

void TQtUserInterface::Inform(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), MessageLines(text),
                    QMessageBox::Ok, parent);
    Prepare(&box, false);
    box.exec();
}

bool TQtUserInterface::Confirm(QWidget* parent, const QString& text, const QString& caption,
                               TPreset preset) {
    QMessageBox box(QMessageBox::Question, caption, MessageLines(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preset == TPreset::No ? QMessageBox::No : QMessageBox::Yes);
    Prepare(&box, false);
    return box.exec() == QMessageBox::Yes;
}

TUserInterface::TAnswer TQtUserInterface::Ask(QWidget* parent, const QString& text,
                                              const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, MessageLines(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    Prepare(&box, false);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default: // Cancel, Escape, the window closed
        return TAnswer::Cancel;
    }
}

bool TQtUserInterface::Warn(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, MessageLines(text),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    Prepare(&box, false);
    return box.exec() == QMessageBox::Ok;
}

void TQtUserInterface::ShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, App::GlobalApplicationName, MessageLines(text),
                    QMessageBox::Ok, parent);
    Prepare(&box, false);
    box.exec();
}

std::optional<QString> TQtUserInterface::ChooseFile(QWidget* parent, TFileChooser::TMode mode,
                                                    const TFileDialogRequest& request) {
    QList<TFileChooserPlace> places{{QStringLiteral("Home"), NativeFolder::Home()}};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && documents != QDir::homePath() && QFileInfo(documents).isDir())
        places.append({QStringLiteral("Documents"), documents});
    QString asked = request.Folder;
    while (asked.size() > 1 && asked.endsWith(QLatin1Char('/')))
        asked.chop(1);
    if (!asked.isEmpty())
        places.append({QStringLiteral("Page folder"), asked});
    places.append({QStringLiteral("Computer"), QStringLiteral("/")});
    for (const QString& folder : std::as_const(RecentFolders))
        if (std::none_of(places.begin(), places.end(), [&folder](const TFileChooserPlace& place) {
                return place.Folder == folder;
            }))
            places.append(
                {NativeFileName::Display(folder.mid(folder.lastIndexOf('/') + 1)), folder});

    TFileChooser dialog(mode, request, places, parent);
    Prepare(&dialog, false);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenFile().isEmpty())
        return std::nullopt;
    const QString folder = NativeFolder::Parent(dialog.ChosenFile());
    RecentFolders.removeAll(folder);
    RecentFolders.prepend(folder);
    while (RecentFolders.size() > 5)
        RecentFolders.removeLast();
    return dialog.ChosenFile();
}

std::optional<QString> TQtUserInterface::GetOpenFileName(QWidget* parent,
                                                         const TFileDialogRequest& request) {
    return ChooseFile(parent, TFileChooser::TMode::Open, request);
}

std::optional<QString> TQtUserInterface::GetSaveFileName(QWidget* parent,
                                                         const TFileDialogRequest& request) {
    return ChooseFile(parent, TFileChooser::TMode::Save, request);
}

std::optional<QByteArray> TQtUserInterface::ChooseLayout(QWidget* parent, TFDXPagePanel& source) {
    // The databases are read on the first opening, not at start.
    TFDXPage& page = source.Page();
    page.Databases.Load(page.Layouts);
    std::function<bool(QWidget*, std::optional<QByteArray>&)> custom;
    std::function<bool(const QByteArray&)> isShipped;
    if (!ShippedLibrary.isEmpty() && !OwnLibrary.isEmpty()) {
        custom = [this, &page](QWidget* dialog, std::optional<QByteArray>& name) {
            if (!RunCustomLayout(dialog, page, name))
                return false;
            page.LayoutsOrigin = TLayoutOrigin::Own;
            return true;
        };
        // The user's own library holds the shipped layouts too: they show as shipped.
        // Read only when the list asks, which it does of the user's own library alone.
        auto library = std::make_shared<std::optional<TOwnLayoutLibrary>>();
        isShipped = [this, library](const QByteArray& name) {
            if (!*library) {
                library->emplace(ShippedLibrary, OwnLibrary);
                (*library)->Load();
            }
            return (*library)->IsShipped(name);
        };
    }
    return ::ChooseLayout(
        parent, page.Layouts, page.LayoutsOrigin, page.Databases.Layouts(),
        [this](QWidget* dialog) { Prepare(dialog, true); },
        [this](int contextNumber) { ShowHelp(contextNumber); }, custom, isShipped);
}

bool TQtUserInterface::RunCustomLayout(QWidget* parent, TFDXPage& page,
                                       std::optional<QByteArray>& name) {
    TOwnLayoutLibrary library(ShippedLibrary, OwnLibrary);
    library.Load(); // what stands in the way of a save, the dialog says
    // It starts from the highlighted layout, of the table or of a database.
    std::optional<TLabelLayoutRecord> start;
    if (const TLabelLayoutRecord* highlighted = name ? page.FindLayout(*name) : nullptr)
        start = *highlighted;
    TCustomLayoutDialog dialog(library, start, parent);
    Prepare(&dialog, true);
    dialog.OnHelp = [this](int contextNumber) { ShowHelp(contextNumber); };
    dialog.OnConfirm = [this, &dialog](const QString& text) {
        return Confirm(&dialog, text, QStringLiteral("Custom Layout"), TPreset::No);
    };
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The table as the program reads the library at its start.
    TLabelLayoutArray table;
    LayoutLibrary::Read(library.Bytes(), table);
    page.Layouts = table;
    name = dialog.SavedName();
    return true;
}

bool TQtUserInterface::ChooseDefaultFont(QWidget* parent, TDefaultFont& font) {
    TDefaultFontDialog dialog(font, parent);
    Prepare(&dialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.Font();
    return true;
}

TQtUserInterface::~TQtUserInterface() {
    // Its handlers call back into this object: it must not outlive it.
    delete SymbolDialog.data();
}

TPrinterState TQtUserInterface::PrinterState() {
    return Printers.Refresh();
}

QString TQtUserInterface::PrinterName() {
    return Printers.Name();
}

TPrintJobOutcome TQtUserInterface::PrintJob(const QString& title, const TPrintJob& job) {
    return RunPrinterJob(Printers.Printer(), title, job);
}

void TQtUserInterface::PreviewPrint(QWidget* parent, const QString& title,
                                    const std::function<void(QPagedPaintDevice&, bool)>& paint,
                                    const std::function<void(const TPrintJobOutcome&)>& told) {
    QPrintPreviewDialog dialog(&Printers.Printer(), parent);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&paint, &told, &title](QPrinter* printer) {
            // The preview records its pages as pictures; printing from
            // the preview draws on the printer's own engine, as a job.
            const bool preview =
                printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
            const TPrintJob job = [&paint, preview](QPagedPaintDevice& device,
                                                    const std::function<void()>&) {
                paint(device, preview);
            };
            const TPrintJobOutcome outcome = preview ? RunPrintJob(*printer, {}, job, nullptr)
                                                     : RunPrinterJob(*printer, title, job);
            if (told)
                told(outcome);
        });
    dialog.exec();
}

bool TQtUserInterface::ChooseSymbol(QWidget* parent) {
    if (!SymbolDialog) {
        WindowOperations::BeginBusy();
        SymbolDialog = new TGetSymbol(TGetSymbol::OfferedFonts(), &TGetSymbol::IsOffered, parent);
        SymbolDialog->OnHelp = [this](int contextNumber) { ShowHelp(contextNumber); };
        SymbolDialog->OnInform = [this, parent](const QString& text) { Inform(parent, text); };
        Prepare(SymbolDialog, true);
        WindowOperations::EndBusy();
    }
    return SymbolDialog->Run() == TGetSymbol::ResultOk;
}

int TQtUserInterface::ChooseLabelsToPrint(QWidget* parent, const TLabelLayoutRecord& layout,
                                          TLabelsPrintCommand command,
                                          const std::array<bool, 501>& holdsText,
                                          std::array<bool, 501>& selected,
                                          std::array<bool, 501>& used, int& copies) {
    const QScreen* screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int ppi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    TLabelPrintPrep dialog(layout, ppi, &Printers.Printer(), command, parent);
    dialog.Selection.LabelSelected = selected;
    dialog.Selection.HoldsText = holdsText;
    dialog.Selection.Used = used;
    dialog.ShowSheetUse();
    dialog.OnHelp = [this](int contextNumber) { ShowHelp(contextNumber); };
    dialog.OnInform = [this, &dialog](const QString& text) { Inform(&dialog, text); };
    dialog.OnConfirm = [this, &dialog](const QString& text) {
        return Confirm(&dialog, text, QStringLiteral("Labels Print"), TPreset::Yes);
    };
    Prepare(&dialog, true);
    const int result = KeepingPrinterChoice([&dialog] { return dialog.exec(); });
    if (result == TLabelPrintPrep::ResultPrint) {
        selected = dialog.Selection.LabelSelected;
        used = dialog.Selection.Used;
        copies = dialog.Copies;
    }
    return result;
}

int TQtUserInterface::KeepingPrinterChoice(const std::function<int()>& dialog) {
    const QString before = Printers.Name();
    const int result = dialog();
    // Another printer taken in a print dialog is the user's choice from now on.
    if (Printers.Printer().printerName() != before)
        Printers.Choose(Printers.Printer().printerName());
    return result;
}

bool TQtUserInterface::ChoosePrinter(QWidget* parent) {
    return KeepingPrinterChoice([this, parent] {
               return RunPrintDialog(Printers.Printer(), parent);
           }) == QDialog::Accepted;
}

void TQtUserInterface::PrinterSetup(QWidget* parent) {
    // Qt's page set-up dialog offers no choice of printer: the program's own set-up
    // dialog does, and opens Qt's for the paper of the printer chosen.
    const bool ready = Printers.Refresh() == TPrinterState::Ready;
    TPrinterSetup dialog(QPrinterInfo::availablePrinterNames(),
                         ready ? Printers.Name() : QPrinterInfo::defaultPrinterName(), parent);
    dialog.OnPageSetup = [this, &dialog](const QString& name) {
        Printers.Choose(name);
        QPageSetupDialog pages(&Printers.Printer(), &dialog);
        Prepare(&pages, true);
        pages.exec();
    };
    Prepare(&dialog, true);
    if (dialog.exec() == QDialog::Accepted)
        Printers.Choose(dialog.PrinterName());
}

bool TQtUserInterface::FineTunePrinter(QWidget* parent, TFineTuning& tuning) {
    // For the program's printer at first; any other can be chosen.
    tuning.Printers = QPrinterInfo::availablePrinterNames();
    if (tuning.Printer.isEmpty() && Printers.Refresh() == TPrinterState::Ready)
        tuning.Printer = Printers.Name();
    TPrintFineTune dialog(tuning, parent);
    dialog.OnHelp = [this](int contextNumber) { ShowHelp(contextNumber); };
    Prepare(&dialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    tuning = dialog.Result();
    return true;
}

bool TQtUserInterface::ReadAlignment(QWidget* parent, const TLabelLayoutRecord& layout,
                                     const Alignment::TScalePlaces& places,
                                     TPrinterCorrections& values) {
    TAlignmentReadings dialog(layout, places, values, parent);
    dialog.OnHelp = [this](int contextNumber) { ShowHelp(contextNumber); };
    Prepare(&dialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}

void TQtUserInterface::FillFromList(QWidget* parent, TFillFromListRequest& request) {
    const QScreen* screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int ppi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    TFillFromListDialog::Run(
        parent, ppi, request,
        [this](TFillFromListDialog& dialog) {
            dialog.OnHelp = [this](int contextNumber) { ShowHelp(contextNumber); };
            dialog.OnInform = [this, &dialog](const QString& text) { Inform(&dialog, text); };
            dialog.OnOpenFile = [this, &dialog](const TFileDialogRequest& file) {
                return GetOpenFileName(&dialog, file);
            };
            Prepare(&dialog, true);
        },
        [](TFillFromListDialog& dialog) { dialog.exec(); });
}

void TQtUserInterface::ShowAbout(QWidget* parent) {
    TAboutBox box(parent);
    Prepare(&box, true);
    box.exec();
}

void TQtUserInterface::Beep() {
    QApplication::beep();
}
