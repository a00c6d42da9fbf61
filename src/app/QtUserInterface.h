#pragma once

#include "UserInterface.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class TGetSymbol;
class TLabelLayoutArray;

// The seam implemented with the program's real dialogs.
//
// Every dialog is modal to its parent window only (window-modal): it blocks the main
// window, as a dialog must, but not the help window, which stands apart from the main
// window so that a dialog's help can be read, clicked and scrolled while the dialog
// waits for its answer. An application-modal dialog would block the help window too.
class TQtUserInterface : public TUserInterface {
public:
    // centre places a dialog once it has its size (the main window's CentreDialog).
    explicit TQtUserInterface(std::function<void(QWidget*)> centre = {});
    ~TQtUserInterface() override;

    void Inform(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text, const QString& caption,
                 TPreset preset) override;
    void ShowError(QWidget* parent, const QString& text) override;
    TAnswer Ask(QWidget* parent, const QString& text, const QString& caption) override;
    bool Warn(QWidget* parent, const QString& text, const QString& caption) override;
    std::optional<QString> GetOpenFileName(QWidget* parent,
                                           const TFileDialogRequest& request) override;
    std::optional<QString> GetSaveFileName(QWidget* parent,
                                           const TFileDialogRequest& request) override;
    std::optional<QByteArray> ChooseLayout(QWidget* parent, TFDXPagePanel& source) override;
    bool ChooseDefaultFont(QWidget* parent, TDefaultFont& font) override;
    bool FineTunePrinter(QWidget* parent, TFineTuning& tuning) override;
    bool ReadAlignment(QWidget* parent, const TLabelLayoutRecord& layout,
                       const Alignment::TScalePlaces& places, TPrinterCorrections& values) override;
    int ChooseLabelsToPrint(QWidget* parent, const TLabelLayoutRecord& layout,
                            TLabelsPrintCommand command, const std::array<bool, 501>& holdsText,
                            std::array<bool, 501>& selected, std::array<bool, 501>& used,
                            int& copies) override;
    bool ChoosePrinter(QWidget* parent) override;
    void PrinterSetup(QWidget* parent) override;
    TPrinterState PrinterState() override;
    QString PrinterName() override;
    TPrintJobOutcome PrintJob(const QString& title, const TPrintJob& job) override;
    void PreviewPrint(QWidget* parent, const QString& title,
                      const std::function<void(QPagedPaintDevice&, bool)>& paint,
                      const std::function<void(const TPrintJobOutcome&)>& told) override;
    void FillFromList(QWidget* parent, TFillFromListRequest& request) override;
    bool ChooseSymbol(QWidget* parent) override;
    void ShowAbout(QWidget* parent) override;
    void Beep() override;

    void SetCentre(std::function<void(QWidget*)> centre) { Centre = std::move(centre); }
    // Opens a help topic by context number (the dialogs' Help buttons).
    void SetHelp(std::function<void(int)> help) { Help = std::move(help); }
    // The shipped layout library and the user's own: with them Select Layout offers
    // Custom Layout, which makes the user's library from the shipped one when it is not
    // there yet.
    void SetLayoutLibraries(QString shippedPath, QString ownPath) {
        ShippedLibrary = std::move(shippedPath);
        OwnLibrary = std::move(ownPath);
    }

    // What every dialog goes through before it runs: its modality, and with centred
    // its place, set when it is shown and so has its final size.
    void Prepare(QWidget* dialog, bool centred) const;
    // The Help button of the dialog with that context number.
    void ShowHelp(int contextNumber) const;

    TProgramPrinter& ProgramPrinter() { return Printers; }

private:
    // The file dialog in that mode; the name chosen, as NativeFileName keeps it.
    std::optional<QString> ChooseFile(QWidget* parent, TFileChooser::TMode mode,
                                      const TFileDialogRequest& request);
    // Runs a dialog that may change the program's printer, and keeps a change as the
    // user's choice; the dialog's result.
    int KeepingPrinterChoice(const std::function<int()>& dialog);
    // Custom Layout over the Select Layout dialog, from the layout named (of the page's
    // table or a database); true when the library changed, the page's layouts then read
    // from it again and name the one to highlight.
    bool RunCustomLayout(QWidget* parent, TFDXPage& page, std::optional<QByteArray>& name);

    std::function<void(QWidget*)> Centre;
    TProgramPrinter Printers;
    // The symbol picker keeps its font, size, columns and character for the run. Its
    // parent window owns it and may delete it first; else it goes with this object.
    QPointer<TGetSymbol> SymbolDialog;
    std::function<void(int)> Help;
    // The folders files were chosen in, most recent first, offered as places.
    QStringList RecentFolders;
    QString ShippedLibrary;
    QString OwnLibrary;
};

// A carriage return in a message starts a new line.
QString MessageLines(const QString& text);
