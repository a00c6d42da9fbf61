// A merge of 1,000 records from a CSV file into a PDF of 1,000 labels on 34 sheets of
// 30, at 600 dpi: reading the data, the field check, the fit check and the PDF. When
// gLabels is installed, the same merge (the same sheet, the same fields, the same
// file) by glabels-3-batch, run as a program on a project file written here.
// Ends with one line per figure: "figure N: VALUE (goal GOAL)".

#include "TestLayouts.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/MergeData.h"
#include "merge/MergeRun.h"
#include "page/FDXPage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Records = 1000;
constexpr int Resolution = 600;

QByteArray Clients() {
    QByteArray csv = "Name,Address,City\r\n";
    for (int i = 1; i <= Records; ++i)
        csv += "\"Hernández, María " + QByteArray::number(i) + "\",Calle Mayor " +
               QByteArray::number(i % 300) + ",Sevilla " + QByteArray::number(41000 + i) + "\r\n";
    return csv;
}

struct TSetup {
    QTemporaryDir Dir;
    QString Csv = Dir.filePath(QStringLiteral("clients.csv"));
    TFDXPage Page;

    TSetup() {
        QFile file(Csv);
        if (file.open(QIODevice::WriteOnly))
            file.write(Clients());
        file.close();
        // 30 address labels of 2-5/8 x 1 in on Letter, 3 across and 10 down.
        Page.AddLayout(GridLayout("Address 30", 3, 10));
        Page.SetLayout("Address 30", false);
        QTextCursor cursor(Page.CellRtfText(1)->RtfText());
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Liberation Sans")});
        format.setFontPointSize(10);
        cursor.setCharFormat(format);
        const char* const fields[] = {"Name", "Address", "City"};
        for (const char* field : fields) {
            if (cursor.position() > 0)
                cursor.insertBlock();
            LabelFields::Insert(cursor, TLabelField::Column(QString::fromLatin1(field)));
        }
    }
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

double FastestMs = 0;

// The whole merge, from the CSV file to the PDF's bytes.
void BM_MergeToPdf(benchmark::State& state) {
    TSetup& setup = Setup();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TDataTable data = MergeData::Read(setup.Csv);
        const TMergeRun run(setup.Page, &data, QStringLiteral("clients.csv"), {});
        // The PDF in memory, its labels checked as they are drawn, as the page tool makes it.
        const QByteArray pdf = run.PdfBytes(Resolution);
        if (!run.Problem().isEmpty() || !run.RecordsBeyond().isEmpty() || run.SheetCount() != 34 ||
            pdf.isEmpty()) {
            state.SkipWithError("the merge is not the one measured");
            return;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        FastestMs = FastestMs == 0 ? ms : std::min(FastestMs, ms);
    }
}
BENCHMARK(BM_MergeToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same sheet and merge as a gLabels project: a template of 3 x 10 labels of
// 189 x 72 pt, a text object of the three fields, and the CSV file as its merge source
// (its first line the keys). Its text object says its transformation: without one it
// is drawn at no size.
QByteArray GlabelsProject(const QString& csv) {
    return QByteArrayLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
               "  <Template brand=\"Bench\" part=\"30\" size=\"US-Letter\" "
               "description=\"Address 30\">\n"
               "    <Meta category=\"label\"/>\n"
               "    <Label-rectangle id=\"0\" width=\"189pt\" height=\"72pt\" round=\"0pt\" "
               "x_waste=\"0pt\" y_waste=\"0pt\">\n"
               "      <Markup-margin size=\"4.5pt\"/>\n"
               "      <Layout nx=\"3\" ny=\"10\" x0=\"13.536pt\" y0=\"36pt\" dx=\"198pt\" "
               "dy=\"72pt\"/>\n"
               "    </Label-rectangle>\n"
               "  </Template>\n"
               "  <Objects id=\"0\" rotate=\"False\">\n"
               "    <Object-text x=\"4.464pt\" y=\"4.464pt\" w=\"180pt\" h=\"63pt\" "
               "justify=\"Left\" valign=\"Top\" auto_shrink=\"False\" a0=\"1\" a1=\"0\" "
               "a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">\n"
               "      <Span color=\"0x000000ff\" font_family=\"Liberation Sans\" "
               "font_size=\"10\" font_weight=\"Regular\" font_italic=\"False\" "
               "line_spacing=\"1\"><Field name=\"Name\"/><NL/><Field name=\"Address\"/><NL/>"
               "<Field name=\"City\"/></Span>\n"
               "    </Object-text>\n"
               "  </Objects>\n"
               "  <Merge type=\"Text/Comma/Line1Keys\" src=\"") +
           csv.toUtf8() + QByteArrayLiteral("\"/>\n</Glabels-document>\n");
}

// The pages of a PDF file: its page objects.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// glabels-3-batch's time for the merge, in ms; 0 when it is not installed or fails.
double GlabelsMs() {
    const QString batch = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (batch.isEmpty())
        return 0;
    TSetup& setup = Setup();
    const QString project = setup.Dir.filePath(QStringLiteral("merge.glabels"));
    QFile file(project);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(GlabelsProject(setup.Csv));
    file.close();
    const QString out = setup.Dir.filePath(QStringLiteral("glabels.pdf"));
    double fastest = 0;
    for (int run = 0; run < 3; ++run) {
        QFile::remove(out);
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(batch, {QStringLiteral("-o"), out, project});
        if (!process.waitForFinished(600000) || process.exitCode() != 0 ||
            PdfPageCount(out) != 34) {
            std::fprintf(stderr, "glabels-3-batch failed: %s\n",
                         process.readAllStandardError().constData());
            return 0;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        fastest = fastest == 0 ? ms : std::min(fastest, ms);
    }
    return fastest;
}

void Figure(int n, double value, const char* goal) {
    std::printf("figure %d: %.2f (goal %s)\n", n, value, goal);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("fastest merge of %d records to PDF at %d dpi: %.2f ms\n", Records, Resolution,
                FastestMs);
    Figure(1, FastestMs, "well under 1000 ms");
    if (const double glabels = GlabelsMs(); glabels > 0) {
        std::printf("fastest glabels-3-batch: %.2f ms\n", glabels);
        Figure(2, FastestMs / glabels, "at most 0.05");
    } else {
        std::printf("glabels-3-batch is not installed or failed: no ratio\n");
    }
    return 0;
}
