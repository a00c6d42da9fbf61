#include "SelectLayout.h"

#include "LayoutDescription.h"
#include "base/Windows1252.h"
#include "widgets/HelpKey.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int NameRole = Qt::UserRole; // the layout's name as stored (bytes)
constexpr int ItemHeight = 14;
// More characters than any shown width holds, so eliding a name of megabytes costs
// no more than eliding a line.
constexpr qsizetype LongestShownName = 512;
} // namespace

QString ShownLayoutName(const QByteArray& name, const QFontMetrics& metrics, int width) {
    QString text = Windows1252::Decode(name.left(LongestShownName));
    if (name.size() > LongestShownName)
        text += QChar(0x2026); // the horizontal ellipsis
    return metrics.elidedText(text, Qt::ElideRight, width);
}

TSelectLayout::TSelectLayout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Select Layout"));

    Label1 = new QLabel(QStringLiteral("&Available Layouts"), this);
    LayoutList = new QListWidget(this);
    LayoutList->setToolTip(QStringLiteral("Select a layout from this list"));
    LayoutList->setMinimumSize(510, 145);
    Label1->setBuddy(LayoutList);
    // Item views take no name from their label's buddy.
    LayoutList->setAccessibleName(QStringLiteral("Available Layouts"));

    Label2 = new QLabel(QStringLiteral("Description"), this);
    ListBox1 = new QListWidget(this);
    ListBox1->setToolTip(QStringLiteral("This is a description of the selected layout"));
    ListBox1->setMinimumSize(509, 96);
    // Two columns: the lines run down the first and continue in the second.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    Label2->setBuddy(ListBox1);
    ListBox1->setAccessibleName(QStringLiteral("Description"));

    okbutton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("Ok"), this);
    CancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("Cancel"), this);
    Helpbutton = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton),
                                 QStringLiteral("Help"), this);
    HelpKey::Bind(Helpbutton);
    CustomLayoutbutton = new QPushButton(QStringLiteral("&Custom Layout..."), this);
    CustomLayoutbutton->setToolTip(QStringLiteral("Make a layout of your own from the "
                                                  "measurements of your sheet"));
    CustomLayoutbutton->setAutoDefault(false);
    CustomLayoutbutton->hide(); // shown when there is a library to add to
    connect(CustomLayoutbutton, &QPushButton::clicked, this,
            &TSelectLayout::CustomLayoutbuttonClick);
    for (QPushButton* button : {okbutton, CancelButton, Helpbutton, CustomLayoutbutton})
        button->setMinimumSize(89, 33);
    okbutton->setDefault(true); // Enter
    okbutton->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okbutton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CustomLayoutbutton);
    buttons->addStretch(1);
    buttons->addWidget(Helpbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(LayoutList, 3);
    layout->addWidget(Label2);
    layout->addWidget(ListBox1, 2);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    resize(542, 349);

    connect(okbutton, &QPushButton::clicked, this, &TSelectLayout::okbuttonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSelectLayout::CancelButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TSelectLayout::HelpbuttonClick);
    // Clicks and arrow keys both move the highlight.
    connect(LayoutList, &QListWidget::currentRowChanged, this, &TSelectLayout::LayoutListClick);
    connect(LayoutList, &QListWidget::itemDoubleClicked, this, &TSelectLayout::okbuttonClick);
}

void TSelectLayout::FillLayouts() {
    LayoutList->clear();
    if (!LayoutSource)
        return;
    QByteArrayList names;
    LayoutSource->ListLayoutNames(names);
    for (const QByteArray& name : names) {
        auto* item =
            new QListWidgetItem(ShownLayoutName(name, LayoutList->fontMetrics()), LayoutList);
        item->setData(NameRole, name);
        item->setSizeHint(
            QSize(item->sizeHint().width(), qMax(ItemHeight, fontMetrics().height() + 2)));
    }
}

void TSelectLayout::FormCreate() {
    if (LayoutList->count() > 0)
        LayoutList->setCurrentRow(0);
}

void TSelectLayout::FormActivate() {
    LayoutListClick();
}

void TSelectLayout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!Activated) {
        Activated = true;
        FormActivate();
        LayoutList->setFocus();
    }
}

std::optional<QByteArray> TSelectLayout::HighlightedName() const {
    const QListWidgetItem* item = LayoutList->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(NameRole).toByteArray();
}

void TSelectLayout::LayoutListClick() {
    const std::optional<QByteArray> name = HighlightedName();
    if (!name || !LayoutSource)
        return;
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    if (!DescribeLayout(*LayoutSource, *name, lines))
        return;
    ListBox1->clear();
    const int columnWidth = qMax(ListBox1->viewport()->width() / 2 - 2, 200);
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, ListBox1);
        item->setSizeHint(QSize(columnWidth, qMax(ItemHeight, fontMetrics().height() + 2)));
    }
}

void TSelectLayout::HelpbuttonClick() {
    if (OnHelp)
        OnHelp(1001);
}

void TSelectLayout::CustomLayoutbuttonClick() {
    if (!OnCustomLayout)
        return;
    std::optional<QByteArray> name = HighlightedName();
    if (OnCustomLayout(this, name)) {
        FillLayouts();
        int row = 0;
        for (int i = 0; name && i < LayoutList->count(); ++i)
            if (LayoutList->item(i)->data(NameRole).toByteArray() == *name)
                row = i;
        if (LayoutList->count() > 0)
            LayoutList->setCurrentRow(row);
        LayoutListClick();
    }
    LayoutList->setFocus();
}

std::optional<QByteArray>
ChooseLayout(QWidget* parent, const TLabelLayoutArray& layouts,
             const std::function<void(QWidget*)>& place, const std::function<void(int)>& help,
             const std::function<bool(QWidget*, std::optional<QByteArray>&)>& customLayout) {
    TSelectLayout dialog(parent);
    if (place)
        place(&dialog);
    dialog.LayoutSource = &layouts;
    dialog.OnHelp = help;
    dialog.OnCustomLayout = customLayout;
    dialog.CustomLayoutbutton->setVisible(bool(customLayout));
    dialog.FillLayouts();
    dialog.FormCreate();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.HighlightedName();
}
