#pragma once

#include "merge/DataTableModel.h"
#include "merge/FillFromListChoices.h"
#include "merge/MergeRun.h"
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
class QMimeData;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TFDXPage;
class TFDXPagePanel;
class TMiniPage;

// What a button of the Fill from List dialog makes of the merge.
enum class TMergeCommand { Print, Preview, Export, MakePages };

class TFillFromListDialog;

// What the program hands the Fill from List dialog, and gets back from it.
struct TFillFromListRequest {
    TFDXPage* Page = nullptr;
    // The label in the editor.
    int DesignLabel = 1;
    // In: as kept from last time; out: as the user left them.
    TFillFromListChoices Choices;
    SheetUse::TPositions Used{};
    // Out: the columns of the data source chosen, for the fields the editor offers.
    QStringList Columns;
    // Carries out a command on the merge the dialog shows, once its labels fit or the
    // user chose what becomes of those that do not; the dialog stays open.
    std::function<void(TMergeCommand command, const TMergeRun& run, TFillFromListDialog& dialog)>
        Run;
};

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
    // The sheet's used positions as the mini page shows them (the labels before the
    // start label among them).
    const SheetUse::TPositions& UsedPositions() const { return Selection.Used; }
    // The merge as chosen now, and a run of it over the data shown.
    TMergeSettings Settings() const;
    std::unique_ptr<TMergeRun> MakeRun(const TMergeSettings& settings) const;
    // The data source as messages name it: the file's name, or the clipboard.
    QString DataName() const;

    // The program's ways with the user.
    std::function<void(int contextNumber)> OnHelp;
    std::function<void(const QString& text)> OnInform;
    std::function<std::optional<QString>(const TFileDialogRequest& request)> OnOpenFile;
    // The clipboard's data; the system clipboard's unless a test gives its own.
    std::function<const QMimeData*()> OnPaste;
    // Readies a dialog the merge dialog opens (the labels that do not fit) as the
    // program's dialogs are readied.
    std::function<void(QDialog& dialog)> OnPrepare;
    // Runs a command on the merge as chosen; the dialog stays open.
    std::function<void(TMergeCommand command, const TMergeRun& run)> OnCommand;

    // Runs the dialog for the request: its hooks the program's, and the choices handed
    // back when it closes. prepare readies the dialog as the program's dialogs are
    // readied (modality, place); run executes it (exec, or a test's own).
    static void Run(QWidget* parent, int screenPixelsPerInch, TFillFromListRequest& request,
                    const std::function<void(TFillFromListDialog&)>& prepare,
                    const std::function<void(TFillFromListDialog&)>& run);

    // Reads the data source the choices name, and shows it or what went wrong.
    void LoadSource();
    // The first sheet of the merge as it prints, drawn small as the page view draws it.
    void ShowPreview(const TMergeRun& run);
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
    // Draws the preview; never shown itself.
    std::unique_ptr<TFDXPagePanel> PreviewPanel;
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
    double SmallestPoints;
};
