#pragma once

#include "SymbolPicker.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TRptSpeedButton;
class TWPRichText;

// "Symbol Selector": the installed symbol fonts, their characters 32..255 in a grid,
// the keystroke of the current character; Ok puts that character, in its font and
// size, on the clipboard as RTF and plain text for the label editor to paste. Made
// once and kept for the program run.
class TGetSymbol : public QDialog {
    Q_OBJECT

public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    // fonts: the installed font names and the symbol-font test; the program's are the
    // font database's.
    TGetSymbol(const QStringList& installed, const std::function<bool(const QString&)>& qualifies,
               QWidget* parent = nullptr);
    ~TGetSymbol() override;

    // The fonts the program's picker offers: the installed families and, before them,
    // the symbol fonts drawn through stand-ins (Symbol, Zapf Dingbats), which need not
    // be installed; and its test, a symbol font or one drawn through a stand-in.
    static QStringList OfferedFonts();
    static bool IsOffered(const QString& family);

    // False when no symbol font is installed: then "No Symbol fonts installed" is
    // shown and the dialog ends as Cancel without being shown.
    bool HasFonts() const { return !State.SymbolSets.isEmpty(); }
    // Shows the dialog modally; OK or Cancel.
    int Run();

    TSymbolPickerState State;

    std::function<void(int contextNumber)> OnHelp;
    std::function<void(const QString& text)> OnInform;

    QComboBox* SymbolSets = nullptr;
    QListWidget* SymbolList = nullptr;
    QLabel* Keystroke = nullptr;
    TWPRichText* WPRichText1 = nullptr; // the pending symbol, never shown
    QPushButton* CopyCharButton = nullptr;
    QPushButton* OKButton = nullptr;
    TRptSpeedButton* RptSpeedButton1 = nullptr; // smaller
    TRptSpeedButton* RptSpeedButton2 = nullptr; // larger
    QToolButton* PSpeedButton1 = nullptr;       // default size
    QPushButton* Helpbutton = nullptr;

    void FormActivate();
    void SymbolSetsClick();
    void SymbolListClick();
    void SymbolListDblClick();
    void CopyCharButtonClick();
    void OkButtonClick();
    void RptSpeedButton1Click();
    void RptSpeedButton2Click();
    void PSpeedButton1Click();
    void HelpbuttonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowGrid();
};
