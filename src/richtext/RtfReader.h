#pragma once

#include <QByteArrayView>

class QTextCursor;

// Reads RTF into a document at the cursor: text with its fonts, sizes, styles and
// colours, paragraphs with their alignment and indents (in twips, as label documents
// keep them). Reads what real writers produce and whatever can be read of damaged
// input (missing braces, cut short, trailing zero bytes). Time and memory stay linear
// in the input: groups live on an explicit stack with a depth cap, and over-long
// control words, parameters and \bin counts are clamped.
//
// The first paragraph read goes into the cursor's block; a final paragraph mark ends
// the last paragraph without starting an empty one.
void ReadRtf(QByteArrayView rtf, QTextCursor& cursor);
