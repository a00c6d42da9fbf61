#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A field of a label that a merge fills in: a column of the data source, or the
// label's number. In RTF a column is a MERGEFIELD, as Word and LibreOffice write
// them, and the number a SEQ field, which both show as the number it holds:
//
//   {\field{\*\fldinst MERGEFIELD "First Name"}{\fldrslt «First Name»}}
//   {\field{\*\fldinst SEQ Number \r 101 \i 1 \# "'2027-'0000"}{\fldrslt 2027-0101}}
//
// The number's start is SEQ's own reset switch \r, its zero padding and the text before
// and after it are Word's numeric picture (\#, with the texts in single quotes); its
// step, which SEQ lacks, is \i, which Word and LibreOffice leave alone.
struct TLabelField {
    enum class Kind { Column, Number };
    Kind kind = Kind::Column;
    // The column's name; for the number, SEQ's sequence name.
    QString name;
    // A column field's switches as read (\* MERGEFORMAT, \b "...", ...), written back.
    QString switches;

    // The number of the nth record merged (from 0): before, start + n * step with at
    // least digits digits (zeros in front), after.
    qint64 start = 1;
    qint64 step = 1;
    int digits = 1;
    QString before;
    QString after;

    static constexpr int MaxDigits = 18;

    QString Number(qint64 n) const;
    // What a label shows where no record fills it in: «Name», or the first number.
    QString Shown() const;

    // The field's instruction, as written in \fldinst.
    QString Instruction() const;
    // The field an instruction names; none for other fields (PAGE, DATE, ...), which
    // read as the text of their result.
    static std::optional<TLabelField> FromInstruction(QStringView instruction);

    // A column field / the number field with its settings.
    static TLabelField Column(const QString& name);

    bool operator==(const TLabelField&) const = default;
};
