/*
 * Lets the user describe a sheet of labels in fields, with a scaled drawing of it beside them, and
 * stores the result in the library. Measurements reads the fields into thousandths of an inch, and
 * Show writes a whole set of measurements back. A change of unit or spacing runs Measurements,
 * then Show, then Check, which judges the values, redraws the sheet and sets the message and the
 * save buttons. While Filling is set, the signals raised by the code's own writes are ignored.
 * Saving and deleting go to the library first, and the dialog accepts only if no problem comes
 * back.
 */
#include "CustomLayoutDialog.h"

#include "LayoutCheck.h"
#include "SheetGeometry.h"
#include "base/Windows1252.h"
#include "widgets/HelpKey.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixels kept free on each side of the sheet. Scale takes it off twice, so a widget 240 wide has
// 228 left for the paper.
constexpr int DrawingBorder = 6;

// An address sheet, for a library without layouts to start from.
TLayoutMeasurements FirstMeasurements() {
    // Read as pitches, three columns end at 188 + 2 * 2750 + 2625 = 8313 and ten rows at 500 + 9 *
    // 1000 + 1000 = 10500, which fits a Letter sheet of 8500 by 11000. The page size and the kind
    // of spacing are not set here and keep the defaults of the type.
    TLayoutMeasurements m;
    m.NumberAcross = 3;
    m.NumberDown = 10;
    m.LabelWidth = 2625;
    m.LabelHeight = 1000;
    m.TopMargin = 500;
    m.LeftMargin = 188;
    m.SpacingAcross = 2750;
    m.SpacingDown = 1000;
    return m;
}

QDoubleSpinBox* LengthBox(QWidget* parent, const QString& name, bool mayBeNegative = false) {
    auto* box = new QDoubleSpinBox(parent);
    box->setAccessibleName(name);
    // Kept as a property because the range depends on the unit: Show reads it each time it sets
    // the limits, and lets a marked box go as far below 0 as above it.
    box->setProperty("negative", mayBeNegative);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000 mm")) + 32);
    return box;
}

QSpinBox* CountBox(QWidget* parent, const QString& name) {
    auto* box = new QSpinBox(parent);
    box->setAccessibleName(name);
    box->setRange(0, 999); // more than a sheet holds, so that the check can say so
    return box;
}

} // namespace

TSheetDrawing::TSheetDrawing(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Drawing of the sheet"));
}

// The record is copied, so the caller's may change afterwards. update() only schedules the
// painting, so several calls in a row end in one repaint.
void TSheetDrawing::SetLayout(const TLabelLayoutRecord& layout, bool faulty) {
    Layout = layout;
    Faulty = faulty;
    setAccessibleDescription(
        QStringLiteral("%1 across by %2 down").arg(layout.NumberAcross).arg(layout.NumberDown));
    update();
}

double TSheetDrawing::Scale() const {
    // A result of 0 means there is nothing to draw. A widget smaller than its borders gives a
    // negative scale, which is why paintEvent stops at 0 or less.
    if (Layout.PageWidth <= 0 || Layout.PageHeight <= 0)
        return 0;
    // The smaller ratio makes both directions fit. For a Letter sheet in 240 by 300 pixels these
    // are 228 / 8500 = 0.0268 and 288 / 11000 = 0.0262, so the height decides and the paper comes
    // out about 222 pixels wide.
    return std::min(double(width() - 2 * DrawingBorder) / Layout.PageWidth,
                    double(height() - 2 * DrawingBorder) / Layout.PageHeight);
}

// Centres the sheet, dropping fractions of a pixel: paper 222.5 wide in a widget of 240 starts at
// 8.
QPoint TSheetDrawing::SheetOrigin() const {
    const double scale = Scale();
    return {int((width() - Layout.PageWidth * scale) / 2),
            int((height() - Layout.PageHeight * scale) / 2)};
}

void TSheetDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double scale = Scale();
    if (scale <= 0)
        return;
    const QPoint origin = SheetOrigin();
    // Turns positions, not only sizes, into pixels. Two edges equal in thousandths land on the
    // same pixel, so labels that touch on the sheet also touch in the drawing.
    const auto pixels = [scale](std::int64_t thousandths) {
        return std::int32_t(std::lround(double(thousandths) * scale));
    };
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(origin, QSize(pixels(Layout.PageWidth), pixels(Layout.PageHeight))));
    const TSheetGrid grid = TSheetGrid::Thousandths(Layout);
    painter.setPen(Faulty ? QColor(200, 0, 0) : QColor(0, 70, 160));
    painter.setBrush(Faulty ? QColor(255, 200, 200, 160) : QColor(200, 220, 255));
    // The count boxes go up to 999 and are drawn while still being typed in, so the painting is
    // bounded here. With 999 across and 10 down, across becomes 200, the product 2000 is above
    // MaxCells, and only the empty paper is shown.
    const int across = std::clamp(Layout.NumberAcross, 0, MaxCells);
    const int down = std::clamp(Layout.NumberDown, 0, MaxCells);
    if (std::int64_t(across) * down > MaxCells)
        return;
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column) {
            const TCellRect r = grid.CellEdges(column, row, pixels, pixels).TotalRect;
            // A label narrower than a pixel, or with a size of 0, is still drawn one pixel wide
            // and high.
            painter.drawRect(
                QRect(QPoint(r.Left, r.Top) + origin,
                      QSize(std::max(r.Right - r.Left, 1), std::max(r.Bottom - r.Top, 1))));
        }
}

// Builds the widgets, fills them, and only then connects their signals, so the first fill sets off
// no handler and Check is called once by hand at the end. The library is held by reference and has
// to outlive the dialog.
TCustomLayoutDialog::TCustomLayoutDialog(TOwnLayoutLibrary& library,
                                         const std::optional<TLabelLayoutRecord>& start,
                                         QWidget* parent)
    : QDialog(parent), Library(library) {
    setWindowTitle(QStringLiteral("Custom Layout"));

    NameEdit = new QLineEdit(this);
    NameEdit->setMaxLength(LayoutCheck::LongestName);
    NameEdit->setPlaceholderText(QStringLiteral("for example: My address labels"));
    NameEdit->setAccessibleName(QStringLiteral("Layout name"));
    UnitBox = new QComboBox(this);
    // Each entry carries its enum value as data. The code reads and selects by that data and not
    // by position, so entries can be reordered freely.
    UnitBox->addItem(QStringLiteral("Inches"), int(TLengthUnit::Inches));
    UnitBox->addItem(QStringLiteral("Millimetres"), int(TLengthUnit::Millimetres));
    UnitBox->setAccessibleName(QStringLiteral("Units"));
    SheetBox = new QComboBox(this);
    SheetBox->addItem(QStringLiteral("Letter (8.5 x 11 in)"), int(TSheetChoice::Letter));
    SheetBox->addItem(QStringLiteral("A4 (210 x 297 mm)"), int(TSheetChoice::A4));
    SheetBox->addItem(QStringLiteral("Letter Landscape"), int(TSheetChoice::LetterLandscape));
    SheetBox->addItem(QStringLiteral("A4 Landscape"), int(TSheetChoice::A4Landscape));
    SheetBox->addItem(QStringLiteral("Other size"), int(TSheetChoice::Other));
    SheetBox->setAccessibleName(QStringLiteral("Sheet"));
    SheetWidthBox = LengthBox(this, QStringLiteral("Sheet width"));
    SheetHeightBox = LengthBox(this, QStringLiteral("Sheet height"));
    AcrossBox = CountBox(this, QStringLiteral("Labels across"));
    DownBox = CountBox(this, QStringLiteral("Labels down"));
    LabelWidthBox = LengthBox(this, QStringLiteral("Label width"));
    LabelHeightBox = LengthBox(this, QStringLiteral("Label height"));
    TopMarginBox = LengthBox(this, QStringLiteral("Top margin"));
    LeftMarginBox = LengthBox(this, QStringLiteral("Left margin"));
    SpacingBox = new QComboBox(this);
    SpacingBox->addItem(QStringLiteral("Pitch: from a label to the next"), int(TSpacing::Pitch));
    SpacingBox->addItem(QStringLiteral("Gaps: between labels"), int(TSpacing::Gap));
    SpacingBox->setAccessibleName(QStringLiteral("Spacing"));
    SpacingAcrossBox = LengthBox(this, QString(), true);
    SpacingDownBox = LengthBox(this, QString(), true);
    // These two rows are made without the row helper because their captions change: Show sets the
    // label text and the accessible name to pitch or gap.
    SpacingAcrossLabel = new QLabel(this);
    SpacingDownLabel = new QLabel(this);
    SpacingAcrossLabel->setBuddy(SpacingAcrossBox);
    SpacingDownLabel->setBuddy(SpacingDownBox);

    Drawing = new TSheetDrawing(this);
    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    // Room for two lines is reserved, so a message that wraps once does not push the fields and
    // buttons about.
    MessageLabel->setMinimumHeight(2 * fontMetrics().lineSpacing());
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Savebutton = new QPushButton(QStringLiteral("&Save"), this);
    SaveNewbutton = new QPushButton(QStringLiteral("Save as &Copy"), this);
    Deletebutton = new QPushButton(QStringLiteral("&Delete"), this);
    CancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("Cancel"), this);
    Helpbutton = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton),
                                 QStringLiteral("Help"), this);
    HelpKey::Bind(Helpbutton);
    Savebutton->setDefault(true);
    for (QPushButton* button : {Savebutton, SaveNewbutton, Deletebutton, CancelButton, Helpbutton})
        button->setMinimumHeight(33);
    SaveNewbutton->setToolTip(QStringLiteral("Save as a new layout and keep this one"));

    auto* form = new QFormLayout;
    // The buddy makes the letter after & move the focus to the field. Rows and buttons share one
    // set of letters, with a, b, c, d, e, g, i, l, n, o, p, s, t, u, v, w and z taken, so a new
    // caption needs another one.
    const auto row = [this, form](const char* text, QWidget* field) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("Layout &name:", NameEdit);
    row("&Units:", UnitBox);
    row("Sh&eet:", SheetBox);
    row("Sheet &width:", SheetWidthBox);
    row("Sheet hei&ght:", SheetHeightBox);
    row("Labels &across:", AcrossBox);
    row("Labels d&own:", DownBox);
    row("La&bel width:", LabelWidthBox);
    row("Label he&ight:", LabelHeightBox);
    row("&Top margin:", TopMarginBox);
    row("&Left margin:", LeftMarginBox);
    row("S&pacing:", SpacingBox);
    form->addRow(SpacingAcrossLabel, SpacingAcrossBox);
    form->addRow(SpacingDownLabel, SpacingDownBox);

    auto* fields = new QHBoxLayout;
    fields->addLayout(form);
    fields->addWidget(Drawing, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Savebutton, SaveNewbutton, Deletebutton, CancelButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(Helpbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(MessageLabel);
    layout->addLayout(buttons);

    QWidget* order[] = {NameEdit,         UnitBox,        SheetBox,      SheetWidthBox,
                        SheetHeightBox,   AcrossBox,      DownBox,       LabelWidthBox,
                        LabelHeightBox,   TopMarginBox,   LeftMarginBox, SpacingBox,
                        SpacingAcrossBox, SpacingDownBox, Savebutton,    SaveNewbutton,
                        Deletebutton,     CancelButton,   Helpbutton};
    // setTabOrder links one pair at a time, so the pairs have to run from front to back. A new
    // field must be put into the list above at its place on screen.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    TLayoutMeasurements first = start ? TLayoutMeasurements::Of(*start) : FirstMeasurements();
    // Editing decides between replacing and adding for the rest of the dialog's life. It is set
    // before the buttons are shown or hidden and before Check, since both ask EditsOwnLayout.
    if (start && Library.IsOwn(start->LayoutName))
        Editing = start->LayoutName;
    else
        first.Name.clear(); // a new layout needs a name of its own
    // The first unit follows the sheet recognised from the page size. Later the two are
    // independent, and choosing another sheet leaves the unit as it is.
    const TSheetChoice sheet = CustomLayout::SheetFor(first.PageWidth, first.PageHeight);
    ShownUnit = CustomLayout::UnitOf(sheet);
    Show(first, ShownUnit, sheet);
    // For a layout that is not the user's own, Save already adds a new one, so a copy button would
    // do the same, and there is nothing to delete.
    SaveNewbutton->setVisible(EditsOwnLayout());
    Deletebutton->setVisible(EditsOwnLayout());

    connect(UnitBox, &QComboBox::currentIndexChanged, this, &TCustomLayoutDialog::UnitChanged);
    connect(SheetBox, &QComboBox::currentIndexChanged, this, &TCustomLayoutDialog::SheetChanged);
    connect(SpacingBox, &QComboBox::currentIndexChanged, this,
            &TCustomLayoutDialog::SpacingChanged);
    connect(NameEdit, &QLineEdit::textChanged, this, &TCustomLayoutDialog::Check);
    for (QDoubleSpinBox* box : LengthBoxes())
        connect(box, &QDoubleSpinBox::valueChanged, this, &TCustomLayoutDialog::Check);
    for (QSpinBox* box : {AcrossBox, DownBox})
        connect(box, &QSpinBox::valueChanged, this, &TCustomLayoutDialog::Check);
    connect(Savebutton, &QPushButton::clicked, this, &TCustomLayoutDialog::SavebuttonClick);
    connect(SaveNewbutton, &QPushButton::clicked, this, &TCustomLayoutDialog::SaveNewbuttonClick);
    connect(Deletebutton, &QPushButton::clicked, this, &TCustomLayoutDialog::DeletebuttonClick);
    // Cancel has nothing to undo, because the fields reach the library only through the three
    // click handlers above.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // OnHelp may be left unset, and calling an empty std::function would throw.
    connect(Helpbutton, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(HelpContext);
    });
    Check();
    NameEdit->setFocus();
}

// The boxes whose decimals, suffix and range depend on the unit. A length field missing here would
// keep Qt's default format and would not trigger Check.
QList<QDoubleSpinBox*> TCustomLayoutDialog::LengthBoxes() const {
    return {SheetWidthBox, SheetHeightBox, LabelWidthBox,    LabelHeightBox,
            TopMarginBox,  LeftMarginBox,  SpacingAcrossBox, SpacingDownBox};
}

// The unit selected in the list. Just after the user changes it, it is ahead of ShownUnit, which
// still tells what the numbers in the boxes mean, so lengths are converted with ShownUnit instead.
TLengthUnit TCustomLayoutDialog::Unit() const {
    return TLengthUnit(UnitBox->currentData().toInt());
}

TLayoutMeasurements TCustomLayoutDialog::Measurements() const {
    const auto thousandths = [this](const QDoubleSpinBox* box) {
        return CustomLayout::ToThousandths(box->value(), ShownUnit);
    };
    TLayoutMeasurements m;
    m.Name = NameEdit->text();
    m.PageWidth = thousandths(SheetWidthBox);
    m.PageHeight = thousandths(SheetHeightBox);
    // One thousandth matters here: PaperCodeFor knows A4 by exactly 8268 by 11693, and a width
    // that came back as 8267 would count as a sheet of its own size.
    const TSheetChoice sheet = TSheetChoice(SheetBox->currentData().toInt());
    if (sheet != TSheetChoice::Other) {
        // Exactly the named paper, whatever its size rounds to in the unit.
        m.PageWidth = CustomLayout::SheetSize(sheet).Width;
        m.PageHeight = CustomLayout::SheetSize(sheet).Height;
    }
    m.NumberAcross = AcrossBox->value();
    m.NumberDown = DownBox->value();
    m.LabelWidth = thousandths(LabelWidthBox);
    m.LabelHeight = thousandths(LabelHeightBox);
    m.TopMargin = thousandths(TopMarginBox);
    m.LeftMargin = thousandths(LeftMarginBox);
    // Taken from ShownSpacing and not from the list, because during SpacingChanged the list
    // already holds the new kind while the numbers are still of the old one.
    m.Spacing = ShownSpacing;
    m.SpacingAcross = thousandths(SpacingAcrossBox);
    m.SpacingDown = thousandths(SpacingDownBox);
    // No field shows the outline style. It is carried from the last Show, so that editing a layout
    // does not lose it.
    m.OutlineStyle = OutlineStyle;
    return m;
}

void TCustomLayoutDialog::Show(const TLayoutMeasurements& m, TLengthUnit unit, TSheetChoice sheet) {
    // The setters below emit change signals. Without this flag Check would run on a mix of old and
    // new fields. It is cleared at the end, so no return may be added in between.
    Filling = true;
    ShownUnit = unit;
    ShownSpacing = m.Spacing;
    OutlineStyle = m.OutlineStyle;
    NameEdit->setText(m.Name);
    UnitBox->setCurrentIndex(UnitBox->findData(int(unit)));
    const double longest = CustomLayout::InUnit(CustomLayout::LongestLength, unit);
    // Decimals and range come before the values, since setValue rounds and clamps to whatever is
    // set at that moment: 8500 thousandths are 215.9 mm, which limits still meant for inches could
    // cut. The old values may get clamped in this loop, but all eight boxes are written again
    // below.
    for (QDoubleSpinBox* box : LengthBoxes()) {
        box->setDecimals(CustomLayout::Decimals(unit));
        box->setSuffix(CustomLayout::UnitSuffix(unit));
        box->setSingleStep(unit == TLengthUnit::Inches ? 0.01 : 0.5);
        box->setRange(box->property("negative").toBool() ? -longest : 0, longest);
    }
    const auto show = [unit](QDoubleSpinBox* box, std::int32_t thousandths) {
        box->setValue(CustomLayout::InUnit(thousandths, unit));
    };
    // The choice is passed in and not worked out from the size. With Other chosen and 8500 by
    // 11000 still in the fields, the size alone could not tell it from Letter.
    SheetBox->setCurrentIndex(SheetBox->findData(int(sheet)));
    SheetWidthBox->setEnabled(sheet == TSheetChoice::Other);
    SheetHeightBox->setEnabled(sheet == TSheetChoice::Other);
    show(SheetWidthBox, m.PageWidth);
    show(SheetHeightBox, m.PageHeight);
    AcrossBox->setValue(m.NumberAcross);
    DownBox->setValue(m.NumberDown);
    show(LabelWidthBox, m.LabelWidth);
    show(LabelHeightBox, m.LabelHeight);
    show(TopMarginBox, m.TopMargin);
    show(LeftMarginBox, m.LeftMargin);
    SpacingBox->setCurrentIndex(SpacingBox->findData(int(m.Spacing)));
    const bool pitch = m.Spacing == TSpacing::Pitch;
    SpacingAcrossLabel->setText(pitch ? QStringLiteral("Hori&zontal pitch:")
                                      : QStringLiteral("Hori&zontal gap:"));
    SpacingDownLabel->setText(pitch ? QStringLiteral("&Vertical pitch:")
                                    : QStringLiteral("&Vertical gap:"));
    SpacingAcrossBox->setAccessibleName(pitch ? QStringLiteral("Horizontal pitch")
                                              : QStringLiteral("Horizontal gap"));
    SpacingDownBox->setAccessibleName(pitch ? QStringLiteral("Vertical pitch")
                                            : QStringLiteral("Vertical gap"));
    show(SpacingAcrossBox, m.SpacingAcross);
    show(SpacingDownBox, m.SpacingDown);
    Filling = false;
}

// The order keeps the lengths: 2.5 shown in inches is read as 2500 thousandths, and Show then
// writes 63.5 mm. Setting ShownUnit first would read the same 2.5 as millimetres.
void TCustomLayoutDialog::UnitChanged() {
    if (Filling)
        return;
    const TLayoutMeasurements m = Measurements(); // read in the unit shown so far
    Show(m, Unit(), TSheetChoice(SheetBox->currentData().toInt()));
    Check();
}

void TCustomLayoutDialog::SheetChanged() {
    if (Filling)
        return;
    const TSheetChoice sheet = TSheetChoice(SheetBox->currentData().toInt());
    // Other size starts from the sheet's size so far, which the user then changes.
    SheetWidthBox->setEnabled(sheet == TSheetChoice::Other);
    SheetHeightBox->setEnabled(sheet == TSheetChoice::Other);
    // Measurements takes a named sheet's size from SheetSize, so these values are for the eye and
    // as a start for Other. Filling holds back a Check per box, and one Check follows below.
    if (sheet != TSheetChoice::Other) {
        Filling = true;
        SheetWidthBox->setValue(
            CustomLayout::InUnit(CustomLayout::SheetSize(sheet).Width, ShownUnit));
        SheetHeightBox->setValue(
            CustomLayout::InUnit(CustomLayout::SheetSize(sheet).Height, ShownUnit));
        Filling = false;
    }
    Check();
}

void TCustomLayoutDialog::SpacingChanged() {
    if (Filling)
        return;
    // The numbers are read with the old kind before SetSpacing is told the new one. Kind and
    // numbers belong together: labels 2625 wide with a pitch of 2750 have a gap of 125.
    TLayoutMeasurements m = Measurements();
    m.SetSpacing(TSpacing(SpacingBox->currentData().toInt()));
    Show(m, ShownUnit, TSheetChoice(SheetBox->currentData().toInt()));
    Check();
}

// Runs after each change by the user. Problems of the measurements come first; a problem of the
// library is looked for only when the measurements have none.
void TCustomLayoutDialog::Check() {
    if (Filling)
        return;
    const TLayoutMeasurements m = Measurements();
    QString problem = m.Problem(ShownUnit);
    const TLabelLayoutRecord layout = m.Layout();
    // Taken before the library is asked, so a library that accepts no more layouts does not count
    // as a fault of the sheet.
    const bool faulty = !problem.isEmpty();
    if (problem.isEmpty() && !EditsOwnLayout())
        problem = Library.AddProblem();
    // The drawing turns red only for what can be seen in it, an overlap or a label off the sheet.
    // A problem of another kind appears in the message alone.
    Drawing->SetLayout(layout, faulty && (LayoutCheck::FirstOverlap(layout) ||
                                          LayoutCheck::FirstLabelOffSheet(layout)));
    Savebutton->setEnabled(problem.isEmpty());
    // A copy is always added, so it needs room in the library even when Save would replace. The
    // copy button can therefore be off while Save is on and the message shows the label count.
    SaveNewbutton->setEnabled(problem.isEmpty() && Library.AddProblem().isEmpty());
    if (problem.isEmpty()) {
        MessageLabel->setStyleSheet(QString());
        MessageLabel->setText(
            QStringLiteral("%1 labels on the sheet.").arg(m.NumberAcross * m.NumberDown));
    } else {
        MessageLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        MessageLabel->setText(problem);
    }
}

// The common end of the click handlers. With a problem the dialog stays open, Saved is left alone
// and layout is not looked at, which is why callers pass {} then. The message stands until the
// next Check.
void TCustomLayoutDialog::Store(const QString& problem, const TLabelLayoutRecord& layout) {
    if (!problem.isEmpty()) {
        MessageLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        MessageLabel->setText(problem);
        return;
    }
    // Set before accept, so that whoever reacts to the accepted signal already finds the name. It
    // is the name in the record's bytes, not the text of the field.
    Saved = layout.LayoutName;
    accept();
}

void TCustomLayoutDialog::SavebuttonClick() {
    const TLayoutMeasurements m = Measurements();
    // Checked again although the button is disabled on a problem, because this method is public
    // and can be called without the button.
    if (const QString problem = m.Problem(ShownUnit); !problem.isEmpty())
        return Store(problem, {});
    const TLabelLayoutRecord layout = m.Layout();
    // Replace gets the name the layout had when the dialog opened, while the record carries the
    // name now in the field, so the two differ after a renaming. The library call finishes before
    // Store sees its answer.
    Store(EditsOwnLayout() ? Library.Replace(Editing, layout) : Library.Add(layout), layout);
}

void TCustomLayoutDialog::SaveNewbuttonClick() {
    const TLayoutMeasurements m = Measurements();
    if (const QString problem = m.Problem(ShownUnit); !problem.isEmpty())
        return Store(problem, {});
    const TLabelLayoutRecord layout = m.Layout();
    // Editing is not used here: the changed values go into a new layout, and the one the dialog
    // was opened on is not touched.
    Store(Library.Add(layout), layout);
}

void TCustomLayoutDialog::DeletebuttonClick() {
    // With Editing empty there would be no name to remove.
    if (!EditsOwnLayout())
        return;
    // A refused question leaves the dialog open with its fields as they were. The stored name is
    // Windows-1252 bytes and is decoded for display.
    if (OnConfirm &&
        !OnConfirm(QStringLiteral("Delete the layout \"%1\"?").arg(Windows1252::Decode(Editing))))
        return;
    if (const QString problem = Library.Remove(Editing); !problem.isEmpty())
        return Store(problem, {});
    // The dialog is accepted without a saved name, which lets a caller tell a deletion from
    // Cancel.
    Saved.reset();
    accept();
}
