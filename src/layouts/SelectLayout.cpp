/*
 * Runs the modal dialog in which the user searches for and picks a layout, and returns the
 * layout's name as stored bytes. ChooseLayout sets the sources and callbacks first, then calls
 * FillLayouts and FormCreate, then exec. The rows of LayoutList, Entries and SearchTexts run in
 * parallel, so one row number serves all three; a search hides rows instead of removing them,
 * which keeps this true. Moving the highlight refills the description, and a hidden row counts as
 * no highlight.
 */
#include "SelectLayout.h"

#include "LayoutCatalog.h"
#include "LayoutDescription.h"
#include "base/Windows1252.h"
#include "widgets/HelpKey.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
constexpr int NameRole = Qt::UserRole;        // the layout's name as stored (bytes)
constexpr int DetailsRole = Qt::UserRole + 1; // origin, size and count, beside the name
// A lower bound in pixels; where it is used, a larger font raises it.
constexpr int ItemHeight = 14;
constexpr int DetailsGap = 12;
// More characters than any shown width holds, so eliding a name of megabytes costs
// no more than eliding a line.
constexpr qsizetype LongestShownName = 512;

// Draws an entry's details in a column right of the names.
class TLayoutEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base class draws the background, the selection and the name; the details go on top,
        // so this call has to come first.
        QStyledItemDelegate::paint(painter, option, index);
        const QString details = index.data(DetailsRole).toString();
        if (details.isEmpty())
            return;
        QRect column = option.rect;
        // Measured from the row's left edge and not from the end of the name, so the details line
        // up from row to row however long the names are.
        column.setLeft(option.rect.left() + ShownLayoutNameWidth + DetailsGap);
        // The view uses the same painter for the following rows, so the changed pen must not leak
        // out.
        painter->save();
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(details, Qt::ElideRight, column.width()));
        painter->restore();
    }
};
} // namespace

// The cut is made on bytes, which is sound because Windows-1252 has one byte per character. A name
// of 600 bytes keeps its first 512 and gets an ellipsis, then is shortened again to the width in
// pixels.
QString ShownLayoutName(const QByteArray& name, const QFontMetrics& metrics, int width) {
    QString text = Windows1252::Decode(name.left(LongestShownName));
    if (name.size() > LongestShownName)
        text += QChar(0x2026); // the horizontal ellipsis
    return metrics.elidedText(text, Qt::ElideRight, width);
}

// Builds and connects the widgets but fills in no layouts; that waits for FillLayouts, once the
// sources are set. The window flags ask for a title bar without the usual close button.
TSelectLayout::TSelectLayout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Select Layout"));

    SearchLabel = new QLabel(QStringLiteral("&Search"), this);
    SearchField = new QLineEdit(this);
    SearchField->setToolTip(
        QStringLiteral("Type a maker, a product number or a size, such as 5160 or 63.5 x 38.1"));
    SearchField->setClearButtonEnabled(true);
    SearchLabel->setBuddy(SearchField);
    // Lets eventFilter see the field's keys before the field does.
    SearchField->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("&Available Layouts"), this);
    LayoutList = new QListWidget(this);
    LayoutList->setToolTip(QStringLiteral("Select a layout from this list"));
    LayoutList->setMinimumSize(510, 145);
    LayoutList->setUniformItemSizes(true); // thousands of entries stay quick to narrow
    LayoutList->setItemDelegate(new TLayoutEntryDelegate(LayoutList));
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
    // The description is for reading: its lines cannot be selected, and the Tab key passes it by.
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
    // An auto-default button takes over Enter while it has the focus; with this off, Enter still
    // means Ok there.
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
    auto* search = new QHBoxLayout;
    search->addWidget(SearchLabel);
    search->addWidget(SearchField, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(Label1);
    // Spare height is shared 3 to 2 between the layouts and the description.
    layout->addWidget(LayoutList, 3);
    layout->addWidget(Label2);
    layout->addWidget(ListBox1, 2);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    resize(900, 420); // the names and, beside them, the details

    connect(okbutton, &QPushButton::clicked, this, &TSelectLayout::okbuttonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSelectLayout::CancelButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TSelectLayout::HelpbuttonClick);
    // Clicks and arrow keys both move the highlight.
    connect(LayoutList, &QListWidget::currentRowChanged, this, &TSelectLayout::LayoutListClick);
    connect(LayoutList, &QListWidget::itemDoubleClicked, this, &TSelectLayout::okbuttonClick);
    connect(SearchField, &QLineEdit::textChanged, this, &TSelectLayout::SearchFieldChange);
}

// Rebuilds the rows, Entries and SearchTexts together, as they must keep the same order and
// length. Without a LayoutSource the list stays empty, database layouts included.
void TSelectLayout::FillLayouts() {
    LayoutList->clear();
    Entries.clear();
    SearchTexts.clear();
    if (!LayoutSource)
        return;
    QList<TOfferedLayout> library = LayoutCatalog::FromLibrary(*LayoutSource, LayoutSourceOrigin);
    // The user's library begins as a copy of the shipped one, so its entries arrive marked Own;
    // those whose name the shipped library has are marked Shipped again.
    if (IsShippedLayout)
        for (TOfferedLayout& layout : library)
            if (layout.Origin == TLayoutOrigin::Own && IsShippedLayout(layout.Record.LayoutName))
                layout.Origin = TLayoutOrigin::Shipped;
    LayoutCatalog::TListed listed =
        LayoutCatalog::Listed(library, DatabaseSource ? *DatabaseSource : QList<TOfferedLayout>());
    Entries = std::move(listed.Entries);
    SearchTexts = std::move(listed.SearchTexts);
    // The same size for every row, as uniform item sizes require. A font 17 pixels high gives rows
    // of 19, one of 10 gives the minimum of 14.
    const QSize itemSize(ShownLayoutNameWidth, qMax(ItemHeight, fontMetrics().height() + 2));
    for (const TOfferedLayout& entry : std::as_const(Entries)) {
        const QByteArray& name = entry.Record.LayoutName;
        // Passing the list as parent appends the item, so its row equals the entry's position in
        // Entries.
        auto* item =
            new QListWidgetItem(ShownLayoutName(name, LayoutList->fontMetrics()), LayoutList);
        // The shown text may be shortened and cannot be turned back into the name, so the stored
        // bytes travel with the item.
        item->setData(NameRole, name);
        const QString details = LayoutCatalog::DetailsText(entry);
        item->setData(DetailsRole, details);
        item->setData(Qt::AccessibleDescriptionRole, details);
        item->setSizeHint(itemSize);
    }
    // New rows start out visible, so a search still standing in the field has to be applied again.
    if (!SearchField->text().isEmpty())
        SearchFieldChange();
}

// An empty field gives no words, and Matches accepts every text then, so clearing the search
// brings all rows back.
void TSelectLayout::SearchFieldChange() {
    const QStringList words = LayoutCatalog::SearchWords(SearchField->text());
    int first = -1;
    for (int row = 0; row < LayoutList->count(); ++row) {
        const bool shown = LayoutCatalog::Matches(SearchTexts[row], words);
        // Equal values mean the row is in the wrong state. Rows already right are left alone,
        // sparing the view needless work on long lists.
        if (LayoutList->isRowHidden(row) == shown)
            LayoutList->setRowHidden(row, !shown);
        if (shown && first < 0)
            first = row;
    }
    // A highlight that still matches stays where it is while the user types; otherwise it moves to
    // the first match.
    const QListWidgetItem* current = LayoutList->currentItem();
    if (current && !current->isHidden())
        return;
    LayoutList->setCurrentRow(first);
    if (first < 0)
        ListBox1->clear(); // nothing matches, so nothing is described
}

bool TSelectLayout::eventFilter(QObject* watched, QEvent* event) {
    // The arrow and page keys in the search field move the highlight in the list.
    if (watched == SearchField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
            key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            // The copy can live on the stack because sendEvent delivers it before returning; a
            // posted event would outlive it.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(LayoutList, &copy);
            // Handled: the search field does not get the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Needs the rows, so it comes after FillLayouts.
void TSelectLayout::FormCreate() {
    if (LayoutList->count() > 0)
        LayoutList->setCurrentRow(0);
}

// Describes the highlighted layout again at the first showing, when the box has been laid out and
// LayoutListClick can measure its width.
void TSelectLayout::FormActivate() {
    LayoutListClick();
}

void TSelectLayout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being minimised; the focus and
    // description are set up the first time and then left to the user.
    if (!Activated) {
        Activated = true;
        FormActivate();
        SearchField->setFocus(); // typing narrows the list; the arrows move in it
    }
}

std::optional<QByteArray> TSelectLayout::HighlightedName() const {
    const QListWidgetItem* item = LayoutList->currentItem();
    // A row hidden by the search may still be the list's current one. Treating it as none keeps a
    // layout the user cannot see from being described or returned.
    if (!item || item->isHidden())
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
    // The table's layouts are described as the table finds them, the twin of a name by
    // the first; a database's by its own record.
    const int row = LayoutList->currentRow();
    // Relies on Listed putting the library's layouts first: with 40 of them, rows 0 to 39 are
    // looked up by name in the table, and row 40 is the first described from Entries.
    if (row >= LayoutSource->LayoutCount() && row < Entries.size())
        DescribeLayoutRecord(Entries[row].Record, lines);
    else if (!DescribeLayout(*LayoutSource, *name, lines))
        return;
    ListBox1->clear();
    // Half the width less 2 pixels lets two columns fit side by side: 600 gives 298. Below 200 the
    // minimum applies, so 300 gives 200 and not 148.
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
    // Handed over by reference: the callback gets the highlighted name and may put another in its
    // place, which is then highlighted below.
    std::optional<QByteArray> name = HighlightedName();
    if (OnCustomLayout(this, name)) {
        // The table is the user's own library now.
        LayoutSourceOrigin = TLayoutOrigin::Own;
        // LayoutSource still points to the same table, so the callback must have changed that
        // table itself for the refill to show it.
        FillLayouts();
        int row = 0;
        // Without a name the loop does not run and row 0 is taken, as it is for a name not in the
        // list. There is no break, so of several rows with the name the last is chosen.
        for (int i = 0; name && i < LayoutList->count(); ++i)
            if (LayoutList->item(i)->data(NameRole).toByteArray() == *name)
                row = i;
        if (LayoutList->count() > 0)
            LayoutList->setCurrentRow(row);
        // Called directly because setCurrentRow signals nothing when the highlight is on that row
        // already, though the layout behind it may have changed.
        LayoutListClick();
    }
    LayoutList->setFocus();
}

std::optional<QByteArray>
ChooseLayout(QWidget* parent, const TLabelLayoutArray& layouts,
             const std::function<void(QWidget*)>& place, const std::function<void(int)>& help,
             const std::function<bool(QWidget*, std::optional<QByteArray>&)>& customLayout) {
    // The empty database list is a temporary, but it lives until the call returns, and so through
    // the whole dialog.
    return ChooseLayout(parent, layouts, TLayoutOrigin::Shipped, {}, place, help, customLayout);
}

std::optional<QByteArray>
ChooseLayout(QWidget* parent, const TLabelLayoutArray& layouts, TLayoutOrigin layoutsOrigin,
             const QList<TOfferedLayout>& databases, const std::function<void(QWidget*)>& place,
             const std::function<void(int)>& help,
             const std::function<bool(QWidget*, std::optional<QByteArray>&)>& customLayout,
             const std::function<bool(const QByteArray&)>& isShipped) {
    TSelectLayout dialog(parent);
    if (place)
        place(&dialog);
    // The dialog keeps pointers, not copies. Both lists belong to the caller and outlive it, since
    // exec returns before this function does.
    dialog.LayoutSource = &layouts;
    dialog.LayoutSourceOrigin = layoutsOrigin;
    dialog.DatabaseSource = &databases;
    dialog.OnHelp = help;
    dialog.OnCustomLayout = customLayout;
    dialog.IsShippedLayout = isShipped;
    // Without a callback the button would do nothing, so it stays hidden.
    dialog.CustomLayoutbutton->setVisible(bool(customLayout));
    dialog.FillLayouts();
    dialog.FormCreate();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Ok with nothing highlighted, as when a search matches nothing, gives nullopt just as Cancel
    // does.
    return dialog.HighlightedName();
}
