#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct zip;

// A zip archive held in memory (an ODS or XLSX file as the bounded reader read it),
// read through libzip. Unpacking is bounded: members are inflated in pieces and the
// reading stops once all members read so far come to more than UnpackedLimit bytes,
// whatever sizes the archive declares, so a zip bomb costs no more than that.
//
// Errors throw Failure with the reason only ("not a zip archive", "the member
// content.xml is damaged"); the spreadsheet reader puts the file's name in front.
class TZipArchive {
public:
    // Far more than the XML of a sheet of a million filled cells.
    static constexpr std::int64_t UnpackedLimit = 256ll << 20;

    // bytes must outlive the archive. Throws Failure when they are no zip archive.
    explicit TZipArchive(const QByteArray& bytes);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    bool Has(const QString& name) const;
    // The members' names, in the archive's order.
    QStringList Names() const;
    // A zip archive of the members, deflated, in memory: for the tests, the fuzz
    // target and the benchmark. Empty when libzip fails.
    static QByteArray Pack(const std::vector<std::pair<QByteArray, QByteArray>>& members);

    // The member's bytes; throws Failure when it is missing, encrypted, damaged or
    // would take the unpacked bytes beyond the limit.
    QByteArray Read(const QString& name);

private:
    struct TClose {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, TClose> Archive;
    std::int64_t Unpacked = 0;
};
