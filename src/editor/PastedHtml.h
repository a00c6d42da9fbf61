#pragma once

#include <QString>
#include <QStringView>

// HTML from the clipboard, looked at before Qt's parser sees it: that parser's time grows
// with the square of the nesting depth and its memory with the number of elements, so
// HTML beyond the limits below is pasted as its text alone. Both passes are one linear,
// tolerant scan. The measure reads tags where Qt's parser does (comments and other
// declarations are none, '>' inside a quoted attribute value ends no tag, but the
// contents of <script> and <style> are parsed); the text is read as a browser shows it.
namespace PastedHtml {

// Far beyond what programs put on the clipboard for a few lines of text, and small
// enough that Qt reads it within a fraction of a second.
inline constexpr int DepthLimit = 200;
inline constexpr qsizetype ElementLimit = 20000;

struct Shape {
    // The deepest nesting of elements, counted as Qt's parser nests them: end tags close
    // up to their element, br, hr, img and meta hold nothing, and an open p, li, dt, dd,
    // td, th or tr ends where the next one of its kind starts.
    int Depth = 0;
    qsizetype Elements = 0;
    // Beyond either limit; the scan stops there, so Depth and Elements are then
    // at least the limit.
    bool TooComplex = false;
};

Shape Measure(QStringView html);

// The text a browser shows for html, without its formatting: whitespace collapsed,
// character references decoded, a line break for <br> and around blocks, a tab between
// table cells.
QString PlainText(QStringView html);

} // namespace PastedHtml
