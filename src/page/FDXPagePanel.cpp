#include "FDXPagePanel.h"

#include "base/LengthConversions.h"
#include "fonts/SymbolFontCache.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>

namespace {

int PrimaryScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : Lengths::DesignPixelsPerInch;
}

} // namespace

TFDXPagePanel::TFDXPagePanel(QWidget* owner, int screenPixelsPerInch,
                             std::shared_ptr<SymbolFontCache> fonts)
    : QWidget(owner), Model(std::make_unique<TFDXPage>(
                          fonts ? std::move(fonts) : std::make_shared<SymbolFontCache>())),
      Layouts(Model->Layouts), CurrentLayout(Model->CurrentLayout),
      TopMarginNudgeThousandthInches(Model->TopMarginNudgeThousandthInches),
      LeftMarginNudgeThousandthInches(Model->LeftMarginNudgeThousandthInches),
      VerticalSpacingThousandthInches(Model->VerticalSpacingThousandthInches),
      HorizontalSpacingThousandthInches(Model->HorizontalSpacingThousandthInches),
      PrintSelection(Model->PrintSelection),
      Renderer(std::make_unique<TWPRenderer>(Model->Fonts())),
      ScreenPpi(screenPixelsPerInch > 0 ? screenPixelsPerInch : PrimaryScreenPixelsPerInch()) {
    // The paint covers the whole panel, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    // Focus from the keyboard too: the labels can be chosen with the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(QCoreApplication::translate(
        "TFDXPagePanel", "Arrow keys and Tab choose a label; Enter edits it."));
    setAttribute(Qt::WA_NoSystemBackground);
    Ratio = devicePixelRatioF();
    // The first paint shows every label a page opened holds.
    Model->SetReadsAhead(true);
    connect(Model.get(), &TFDXPage::SheetChanged, this, [this] {
        SizeToSheet();
        InvalidatePage();
        UpdateAccessibleName();
    });
    // Whoever changes a cell's text, the page view redraws that cell at its next paint.
    connect(Model.get(), &TFDXPage::CellChanged, this, [this](int n) {
        CellDirty[n] = true;
        if (n != CoveredByEditor)
            update();
        if (n == Selected)
            UpdateAccessibleName();
    });
    UpdateAccessibleName();
    connect(Model.get(), &TFDXPage::CellCleared, this, [this](int n) {
        CellRects[n] = {};
        InvalidatePage();
    });
}

TFDXPagePanel::~TFDXPagePanel() = default;

std::int32_t TFDXPagePanel::Magnify(std::int32_t pixels) const {
    return ::Magnify(pixels, Zoom);
}

void TFDXPagePanel::SetMagnification(int magnification) {
    if (magnification == Zoom)
        return;
    Zoom = magnification;
    SizeToSheet();
    InvalidatePage();
    // The resized panel is repainted before the caller goes on.
    QCoreApplication::processEvents();
}

void TFDXPagePanel::SetSelectedCell(int cell) {
    if (cell == Selected)
        return;
    const int old = Selected;
    Selected = cell;
    // Only the frames change: the old one's pixels and the new one's are redrawn.
    UpdateFrame(old);
    UpdateFrame(cell);
    UpdateAccessibleName();
}

void TFDXPagePanel::SetCoveredCell(int cell) {
    const int old = CoveredByEditor;
    CoveredByEditor = cell;
    if (old != cell && old >= 1 && old <= MaxCells && CellDirty[old])
        update();
}

QString TFDXPagePanel::LabelName(int n) const {
    return QCoreApplication::translate("TFDXPagePanel", "Label %1 of %2")
        .arg(n)
        .arg(LabelsPerPage());
}

QString TFDXPagePanel::LabelAnnouncement(int n) {
    QString line;
    if (TWPRtfStorage* storage = n >= 1 && n <= LabelsPerPage() ? CellRtfText(n) : nullptr) {
        // The first line with text among the label's first paragraphs, read only as
        // deep as that needs.
        constexpr int ParagraphsLooked = 20;
        QTextBlock block = storage->ReadSoFar()->firstBlock();
        for (int i = 0; i < ParagraphsLooked && line.isEmpty(); ++i) {
            while (!block.next().isValid() && storage->ReadMore())
                block = storage->ReadSoFar()->findBlockByNumber(i);
            if (!block.isValid())
                break;
            line = block.text().section(QChar::LineSeparator, 0, 0).simplified();
            block = block.next();
        }
    }
    constexpr int LongestSaid = 80;
    if (line.size() > LongestSaid)
        line = line.left(LongestSaid) + QChar(0x2026);
    return LabelName(n) + QStringLiteral(": ") +
           (line.isEmpty() ? QCoreApplication::translate("TFDXPagePanel", "empty") : line);
}

void TFDXPagePanel::UpdateAccessibleName() {
    setAccessibleName(Selected >= 1 && Selected <= LabelsPerPage()
                          ? LabelAnnouncement(Selected)
                          : QCoreApplication::translate("TFDXPagePanel", "Sheet of labels"));
}

void TFDXPagePanel::InvalidatePage() {
    PageDirty = true;
    update();
}

void TFDXPagePanel::RaiseClickedInCell(int n) {
    // Copies, so the handler may repaint (and so rewrite CellRects) safely.
    const TCellRects rects = CellRects[n];
    ClickedInCellEvent(this, rects.TotalRect, rects.FreeRect, n, *Model->CellRtfText(n));
}

void TFDXPagePanel::ClickCell(int n) {
    if (ClickedInCellEvent && n >= 1 && n <= LabelsPerPage())
        RaiseClickedInCell(n);
}

void TFDXPagePanel::ClickPreviousCell(int n) {
    if (n <= 1 || n - 1 > LabelsPerPage())
        return;
    if (!CellRects[n - 1].FreeRect.IsZero() && ClickedInCellEvent)
        RaiseClickedInCell(n - 1);
}

void TFDXPagePanel::ClickNextCell(int n) {
    if (n >= LabelsPerPage() || n < 0)
        return;
    if (!CellRects[n + 1].FreeRect.IsZero() && ClickedInCellEvent)
        RaiseClickedInCell(n + 1);
}

void TFDXPagePanel::UpdateDeviceRatio() {
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, Ratio))
        return;
    Ratio = ratio;
    SizeToSheet();
    InvalidatePage();
}

void TFDXPagePanel::SizeToSheet() {
    Ratio = devicePixelRatioF();
    setFixedSize(WidgetSizeAt(Zoom));
}

QSize TFDXPagePanel::WidgetSizeAt(int zoom) const {
    // The sheet in device pixels as whole logical pixels. A damaged page file may give
    // any size; the widget takes what it can hold.
    const QSize sheet = SheetSizeAt(zoom);
    auto bounded = [this](int device) {
        return std::clamp(DevicePixels::ToLogicalCeil(device, Ratio), 0, QWIDGETSIZE_MAX);
    };
    return QSize(bounded(sheet.width()), bounded(sheet.height()));
}
