#include "LabelDocumentFormat.h"

namespace LabelDocument {

void SetFontFamily(QTextCharFormat& format, const QString& family) {
    // Only a hash key, a number Qt hashes cheaply: nothing reads it.
    constexpr int FamilyKeyProperty = QTextFormat::UserProperty + 0x464b;
    format.setFontFamilies(QStringList{family});
    format.setProperty(FamilyKeyProperty, int(qHash(family)));
}

} // namespace LabelDocument
