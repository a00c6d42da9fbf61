#pragma once

#include "rtf/LabelDocumentFormat.h"

#include <QFont>
#include <QTextDocument>

// Every label document is laid out once, in one device-independent unit (see
// LabelDocumentFormat.h), by the label layout.
namespace LabelDocument {

// Gives a document the label layout settings (layout device, design metrics,
// no document margin, the default font) and the drawing of merge fields and pictures.
void Configure(QTextDocument* document);

// A new empty label document, owned by parent.
QTextDocument* Create(QObject* parent = nullptr);

// The default character font of a new label document: Arial 10 pt.
QFont DefaultFont();

} // namespace LabelDocument
