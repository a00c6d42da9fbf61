#pragma once

#include "LabelLayoutArray.h"
#include "LabelTemplates.h"

#include <QDialog>

#include <functional>
#include <optional>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The width a layout name is shown in, in pixels: the layout list's.
constexpr int ShownLayoutNameWidth = 480;

// A layout name as lists, captions and messages show it: decoded and elided to width
// in the font of metrics. The name itself is kept whole, however long it is.
QString ShownLayoutName(const QByteArray& name, const QFontMetrics& metrics,
                        int width = ShownLayoutNameWidth);

// The Select Layout dialog: the library's layouts by name, then those of the template
// databases, narrowed by a search field as the user types; the highlighted one
// described below them.
class TSelectLayout : public QDialog {
    Q_OBJECT

public:
    explicit TSelectLayout(QWidget* parent = nullptr);

    // The table listed and described; set before the dialog is shown.
    const TLabelLayoutArray* LayoutSource = nullptr;
    // Where the table came from, which the list shows. Of the user's own library, the
    // layouts IsShippedLayout names (a copy of the shipped library's) show as shipped.
    TLayoutOrigin LayoutSourceOrigin = TLayoutOrigin::Shipped;
    std::function<bool(const QByteArray& name)> IsShippedLayout;
    // The database layouts listed after the table's (LibrarySlot ones are not), or none.
    const QList<TOfferedLayout>* DatabaseSource = nullptr;
    // Runs the dialog's Help button.
    std::function<void(int contextNumber)> OnHelp;
    // Runs Custom Layout over this dialog from the highlighted layout (none for an empty
    // list); true when it changed LayoutSource's table, name then set to the layout to
    // highlight (or none). Without it the button is hidden.
    std::function<bool(QWidget* dialog, std::optional<QByteArray>& name)> OnCustomLayout;

    void FillLayouts(); // the names of LayoutSource, in table order, then DatabaseSource's
    // Shows only the entries matching every word of the search field's text.
    void SearchFieldChange();
    void FormCreate();
    void FormActivate();
    void LayoutListClick();
    void okbuttonClick() { done(Accepted); }
    void CancelButtonClick() { done(Rejected); }
    void HelpbuttonClick();
    void CustomLayoutbuttonClick();

    // The highlighted entry's name, when there is one.
    std::optional<QByteArray> HighlightedName() const;

    QLabel* SearchLabel = nullptr;
    QLineEdit* SearchField = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* LayoutList = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* okbutton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QPushButton* CustomLayoutbutton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Activated = false;
    // What the list holds, row by row, and what the search looks through.
    QList<TOfferedLayout> Entries;
    QStringList SearchTexts;
};

// Runs the dialog over a layout table and gives the chosen name, or none when the
// user made no choice. place positions the dialog before it is shown; customLayout,
// when given, runs the Custom Layout button (TSelectLayout::OnCustomLayout).
std::optional<QByteArray>
ChooseLayout(QWidget* parent, const TLabelLayoutArray& layouts,
             const std::function<void(QWidget*)>& place, const std::function<void(int)>& help,
             const std::function<bool(QWidget*, std::optional<QByteArray>&)>& customLayout = {});
// The same with the database layouts listed after the table's; isShipped tells the
// shipped layouts in the user's own library (TSelectLayout::IsShippedLayout).
std::optional<QByteArray>
ChooseLayout(QWidget* parent, const TLabelLayoutArray& layouts, TLayoutOrigin layoutsOrigin,
             const QList<TOfferedLayout>& databases, const std::function<void(QWidget*)>& place,
             const std::function<void(int)>& help,
             const std::function<bool(QWidget*, std::optional<QByteArray>&)>& customLayout = {},
             const std::function<bool(const QByteArray&)>& isShipped = {});
