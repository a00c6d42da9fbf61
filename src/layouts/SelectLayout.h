#pragma once

#include "LabelLayoutArray.h"

#include <QDialog>

#include <functional>
#include <optional>

class QFontMetrics;
class QLabel;
class QListWidget;
class QPushButton;

// The width a layout name is shown in, in pixels: the layout list's.
constexpr int ShownLayoutNameWidth = 480;

// A layout name as lists, captions and messages show it: decoded and elided to width
// in the font of metrics. The name itself is kept whole, however long it is.
QString ShownLayoutName(const QByteArray& name, const QFontMetrics& metrics,
                        int width = ShownLayoutNameWidth);

// The Select Layout dialog: the library's layouts by name, the highlighted one
// described below them.
class TSelectLayout : public QDialog {
    Q_OBJECT

public:
    explicit TSelectLayout(QWidget* parent = nullptr);

    // The table listed and described; set before the dialog is shown.
    const TLabelLayoutArray* LayoutSource = nullptr;
    // Runs the dialog's Help button.
    std::function<void(int contextNumber)> OnHelp;
    // Runs Custom Layout over this dialog from the highlighted layout (none for an empty
    // list); true when it changed LayoutSource's table, name then set to the layout to
    // highlight (or none). Without it the button is hidden.
    std::function<bool(QWidget* dialog, std::optional<QByteArray>& name)> OnCustomLayout;

    void FillLayouts(); // the names of LayoutSource, in table order
    void FormCreate();
    void FormActivate();
    void LayoutListClick();
    void okbuttonClick() { done(Accepted); }
    void CancelButtonClick() { done(Rejected); }
    void HelpbuttonClick();
    void CustomLayoutbuttonClick();

    // The highlighted entry's name, when there is one.
    std::optional<QByteArray> HighlightedName() const;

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

private:
    bool Activated = false;
};

// Runs the dialog over a layout table and gives the chosen name, or none when the
// user made no choice. place positions the dialog before it is shown; customLayout,
// when given, runs the Custom Layout button (TSelectLayout::OnCustomLayout).
std::optional<QByteArray>
ChooseLayout(QWidget* parent, const TLabelLayoutArray& layouts,
             const std::function<void(QWidget*)>& place, const std::function<void(int)>& help,
             const std::function<bool(QWidget*, std::optional<QByteArray>&)>& customLayout = {});
