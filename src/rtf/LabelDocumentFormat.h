#pragma once

#include <QTextFormat>

// What a label document keeps and in what unit, which the RTF reader and writer share
// with the label layout.
//
// Every label document is laid out once, in one device-independent unit, so its
// lines break the same in the editor, on the page view at every zoom and on paper.
//
// The unit is the twip (1/1440 inch): a label document's layout device reports
// 1440 dots per inch, so lengths in its block formats (indents, paragraph spacing,
// fixed and minimum line heights, tab stops) are twips and font sizes in points
// convert at 20 units per point. Design (unhinted) metrics are used and the
// document margin is 0. Views draw this one layout scaled to
// their device and zoom.
namespace LabelDocument {

inline constexpr int TwipsPerInch = 1440;

// The largest font size in points, the largest in the toolbar's list; larger sizes
// read, pasted or set are cut to it.
inline constexpr int LargestFontSize = 72;

// Tab stops count from the label's left edge, whatever the indents, as in Word and
// LibreOffice; the layout gives Qt's text engine them in its own unit. A paragraph
// keeps this many at most.
inline constexpr int MaxTabStops = 32;

// What RTF says that Qt's formats cannot show, kept so a document read and saved
// gives the next program what it was given:
// the character shading colour (a QColor), drawn as the background where there is
// no highlight, which otherwise is the background;
inline constexpr int ShadingProperty = QTextFormat::UserProperty + 0x5348;
// each tab stop's leader (a QString, one character per stop: ' ' none, '.' dots,
// '-' hyphens, '_' underline, 't' thick line, '=' double line, 'm' middle dots).
inline constexpr int TabLeadersProperty = QTextFormat::UserProperty + 0x544c;

// Sets the font family of a character format, with a number drawn from the family as
// a property: Qt's format table hashes a family list by its type alone, so a document
// in thousands of fonts would compare every new format with all the others.
void SetFontFamily(QTextCharFormat& format, const QString& family);

} // namespace LabelDocument

namespace LabelDocument {

// A merge field (see LabelField.h) is one character of the text,
// QChar::ObjectReplacementCharacter, of this object type: the editor moves over it and
// deletes it as one character. Its character format is the field's own formatting
// and holds the field's instruction (a QString) in FieldInstructionProperty.
inline constexpr int FieldObjectType = QTextFormat::UserObject + 0x46;
inline constexpr int FieldInstructionProperty = QTextFormat::UserProperty + 0x4649;

} // namespace LabelDocument
