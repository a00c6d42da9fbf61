#pragma once

#include <QTextDocument>

// Every label document is laid out once, in one device-independent unit, so its
// lines break the same in the editor, on the page view at every zoom and on paper.
//
// The unit is the twip (1/1440 inch): a label document's layout device reports
// 1440 dots per inch, so lengths in its block formats (indents, margins) are twips
// and font sizes in points convert at 20 units per point. Design (unhinted) metrics
// are used and the document margin is 0. Views draw this one layout scaled to
// their device and zoom.
namespace LabelDocument {

inline constexpr int TwipsPerInch = 1440;

// Gives a document the label layout settings above (layout device, design metrics,
// no document margin, the default font).
void Configure(QTextDocument* document);

// A new empty label document, owned by parent.
QTextDocument* Create(QObject* parent = nullptr);

// The default character font of a new label document: Arial 10 pt.
QFont DefaultFont();

} // namespace LabelDocument
