#pragma once

#include "merge/DataTableModel.h"
#include "merge/FillFromListChoices.h"
#include "printing/LabelSelection.h"
#include "printing/SheetUse.h"
#include "widgets/FileChooser.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TFDXPage;
class TMiniPage;

// What a button of the Fill from List dialog makes of the merge.
enum class TMergeCommand { Print, Preview, Export, MakePages };

// "Fill from List": labels made from the page's design label and the records of a
// data source (a file, rows pasted from a spreadsheet, or numbering alone), which
// records and how many labels each, from which label of a partly used sheet on; a
// look at the source's first rows and at the first sheet; then Print, Print
// Preview, Export PDF or Make Pages.
class TFillFromListDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 1020;

    // designLabel: the label in the editor (1 when none is); used: the sheet's used
    // positions as the layout's last print left them.
    TFillFromListDialog(TFDXPage& page, int designLabel, int screenPixelsPerInch,
                        const TFillFromListChoices& choices, const SheetUse::TPositions& used,
                        QWidget* parent = nullptr);
    ~TFillFromListDialog() override;

    // The choices as the dialog shows them now.
    TFillFromListChoices Choices() const;
    // The records read from the source; numbering alone gives as many empty records
    // as labels.
    const TDataTable& Data() const { return Model->Table(); }
    // The records to fill labels from, 0-based, in order.
    QList<qsizetype> ChosenRecords() const;
    int DesignLabel() const;
    int Each() const;
    // The sheet's used positions as the mini page shows them (the labels before the
    // start label among them).
    const SheetUse::TPositions& UsedPositions() const { return Selection.Used; }
    // How many labels the merge makes, and on how many sheets.
    qsizetype LabelCount() const;
    qsizetype SheetCount() const;

    // The program's ways with the user.
    std::function<void(int contextNumber)> OnHelp;
    std::function<void(const QString& text)> OnInform;
    std::function<std::optional<QString>(const TFileDialogRequest& request)> OnOpenFile;
    // The clipboard's text; the system clipboard's unless a test gives its own.
    std::function<QString()> OnPasteText;
    // Runs a command on the merge as chosen; the dialog stays open.
    std::function<void(TMergeCommand command)> OnCommand;

    // Reads the data source the choices name, and shows it or what went wrong.
    void LoadSource();
    void BrowseClick();
    void PasteClick();
    void Run(TMergeCommand command);

    // The data source.
    QRadioButton* FileSource = nullptr;
    QRadioButton* ClipboardSource = nullptr;
    QRadioButton* NumberingSource = nullptr;
    QLineEdit* FileName = nullptr;
    QPushButton* BrowseButton = nullptr;
    QComboBox* SheetBox = nullptr;
    QPushButton* PasteButton = nullptr;
    QSpinBox* NumberedLabels = nullptr;
    QCheckBox* FirstRowNames = nullptr;
    QLabel* SourceError = nullptr;
    QTableView* Records = nullptr;
    TDataTableModel* Model = nullptr;
    // Which records.
    QRadioButton* AllRecords = nullptr;
    QRadioButton* RangeRecords = nullptr;
    QRadioButton* TickedRecords = nullptr;
    QSpinBox* FromRecord = nullptr;
    QSpinBox* ToRecord = nullptr;
    // The design, the labels per record, the sheet.
    QSpinBox* DesignBox = nullptr;
    QSpinBox* EachBox = nullptr;
    TLabelSelection Selection;
    TMiniPage* MiniPage = nullptr;
    QSpinBox* StartAtLabel = nullptr;
    QPushButton* NewSheetButton = nullptr;
    QLabel* Preview = nullptr;
    QLabel* Note = nullptr;
    QLabel* CountLine = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* PagesButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

private:
    // Shows the counts, the enabled parts and the sheet as the choices are now.
    void UpdateState();
    void ShowSheetUse();
    void ShowTable(TDataTable table);
    void ShowError(const QString& text);

    TFDXPage& Page;
    QString Sheet;
};
