#include "merge/CsvReader.h"
#include "merge/SpreadsheetReader.h"
#include "merge/ZipArchive.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// A client list as a spreadsheet saves it: a header, five columns, some quoted
// with separators and line breaks inside, UTF-8 with accents.
QByteArray ClientList(int records) {
    QByteArray bytes = "Number,Name,Address,City,Note\r\n";
    for (int i = 1; i <= records; ++i)
        bytes += QByteArray::number(2027000 + i) + ",\"Hernández, María " + QByteArray::number(i) +
                 "\",\"Calle Mayor " + QByteArray::number(i % 300) +
                 "\r\n2º izq.\",Sevilla,said \"\"yes\"\"\r\n";
    return bytes;
}

// Decoding and parsing, from the file's bytes to the table.
void BM_ReadCsv(benchmark::State& state) {
    const QByteArray bytes = ClientList(int(state.range(0)));
    for (auto _ : state) {
        const TDataTable table = CsvReader::Parse(CsvReader::Decode(bytes));
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadCsv)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same list as an XLSX workbook as spreadsheets write it: text in the shared
// strings, numbers with a date and a currency-like format to show.
QByteArray ClientWorkbook(int records) {
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray strings = "<sst " + ns + ">";
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Number</t></is></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><t>Name</t></is></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><t>Date</t></is></c>"
                      "<c r=\"D1\" t=\"inlineStr\"><is><t>Amount</t></is></c></row>";
    for (int i = 1; i <= records; ++i) {
        const QByteArray r = QByteArray::number(i + 1);
        strings += "<si><t>Hernández, María " + QByteArray::number(i) + "</t></si>";
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(2027000 + i) +
                "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" + QByteArray::number(i - 1) +
                "</v></c><c r=\"C" + r + "\" s=\"1\"><v>" + QByteArray::number(46000 + i) +
                "</v></c><c r=\"D" + r + "\" s=\"2\"><v>" + QByteArray::number(i * 12.5) +
                "</v></c></row>";
    }
    const QByteArray relations =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return TZipArchive::Pack({
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + relations +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + relations +
                                "\"><sheets><sheet name=\"Clients\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + relations +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             relations +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" "
             "Type=\"" +
             relations + "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<styleSheet " + ns +
             "><numFmts><numFmt numFmtId=\"164\" "
             "formatCode=\"[$$-409]#,##0.00\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
             "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", strings + "</sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + ns + "><sheetData>" + rows + "</sheetData></worksheet>"},
    });
}

// Unpacking, reading the XML and showing the numbers, from the file's bytes to the table.
void BM_ReadXlsx(benchmark::State& state) {
    const QByteArray bytes = ClientWorkbook(int(state.range(0)));
    if (SpreadsheetReader::Parse(bytes).RowCount() != state.range(0))
        state.SkipWithError("the workbook does not read");
    for (auto _ : state) {
        const TDataTable table = SpreadsheetReader::Parse(bytes);
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadXlsx)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
