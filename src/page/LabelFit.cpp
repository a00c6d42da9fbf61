/*
 * Finds the labels whose text would be cut short under another layout and words the message about
 * them. CellsBeyond has Prepare give one renderer the layout's text area as its page, then passes
 * it to Fits for each label in turn. The cell numbers it collects, in rising order, are what
 * Warning expects.
 */
#include "LabelFit.h"

#include "FDXPage.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/SheetGeometry.h"

#include <QStringList>

namespace LabelFit {

namespace {
// Beyond this many labels only the first ones are named.
constexpr int MostNamed = 10;
constexpr int NamedOfMany = 8;
} // namespace

void Prepare(TWPRenderer& renderer, const TLabelLayoutRecord& layout) {
    renderer.SetPageLayout(0, 0, 0, 0, FreeWidthTwips(layout), FreeHeightTwips(layout));
}

bool Fits(TWPRenderer& prepared, TWPRtfStorage& label) {
    prepared.Assign(label);
    return prepared.FitsPage();
}

QList<int> CellsBeyond(const TFDXPage& page, const TLabelLayoutRecord& layout) {
    QList<int> cells;
    // A layout with more labels than the page must not lead to cells the page lacks: 30 labels
    // going to 10 checks 10, and 10 going to 30 also checks 10.
    const std::int64_t kept = std::min<std::int64_t>(page.LabelsPerPage(), layout.CellCount());
    if (kept <= 0)
        return cells;
    TWPRenderer renderer(page.Fonts());
    Prepare(renderer, layout);
    for (int n = 1; n <= kept; ++n) {
        TWPRtfStorage& cell = *page.CellRtfText(n);
        if (cell.IsEmpty())
            continue;
        if (!Fits(renderer, cell))
            cells << n;
    }
    return cells;
}

QString Warning(const QList<int>& cells) {
    if (cells.isEmpty())
        return {};
    if (cells.size() == 1)
        return QStringLiteral("Label %1 holds more text than the new labels can show. It is "
                              "kept, but only what fits is printed.")
            .arg(cells.first());
    // Ten cells are all named, nine here and the tenth as last; eleven give eight numbers and "3
    // more".
    const qsizetype named = cells.size() > MostNamed ? NamedOfMany : cells.size() - 1;
    QStringList numbers;
    for (qsizetype i = 0; i < named; ++i)
        numbers << QString::number(cells[i]);
    const QString last = cells.size() > MostNamed
                             ? QStringLiteral("%1 more").arg(cells.size() - named)
                             : QString::number(cells.last());
    return QStringLiteral("Labels %1 and %2 hold more text than the new labels can show. It is "
                          "kept, but only what fits is printed.")
        .arg(numbers.join(QStringLiteral(", ")), last);
}

} // namespace LabelFit
