// Files that are huge or hostile, as users receive them from others: each is made in a
// fresh program folder and opened as the program opens the first recent file at its
// start, through the page view (the page painted, the first label in the editor); then
// the program closes as a user closes it. Reported per file: the seconds from start to
// the painted page, the heap in use beyond an empty program's, the peak of the
// process's resident memory on the way (an empty program's shows what the program
// itself takes), and what was shown. Hostile clipboard contents are pasted into a
// label of a page the same way.

#include "BenchPages.h"
#include "ScriptedUserInterface.h"
#include "app/MainForm.h"
#include "app/QtUserInterface.h"
#include "editor/PastedHtml.h"
#include "editor/WPRichText.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/SelectLayout.h"
#include "layouts/ValueStream.h"
#include "page/FDXPagePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <sys/stat.h>

namespace {

const QByteArray Layout = "File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)";

double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The process's peak resident memory is set back to what it holds now (Linux's
// clear_refs), so that each file's peak is its own.
void ResetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A program folder with the shipped layout library.
struct Folder {
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }
    Folder() { QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), Path("TABWR.LLO")); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    void Sparse(const QString& name, qint64 size, const QByteArray& start = {}) const {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(start);
            file.resize(size);
        }
    }
};

// A page of the folder-label layout whose first label holds rtf.
QByteArray PageWith(const QByteArray& rtf) {
    TFDXPagePanel panel(nullptr, 96);
    LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), panel.Layouts, [](const QString&) {});
    panel.SetLayout(Layout, false);
    panel.CellRtfText(1)->LoadRtf(rtf);
    panel.CellRtfText(2)->LoadRtf("{\\rtf1 Second label\\par}");
    return panel.SaveToBytes();
}

// A page file as any writer of the format lays it out: layout's every label holds rtf.
QByteArray PageOfLabels(const TLabelLayoutRecord& layout, const QByteArray& rtf) {
    TValueWriter writer;
    writer.WriteListBegin();
    writer.WriteInteger(1);
    writer.WriteInteger(33);
    writer.WriteListEnd();
    writer.WriteListBegin();
    WriteLayoutRecord(writer, layout);
    writer.WriteListEnd();
    for (std::int64_t n = 1; n <= layout.CellCount(); ++n) {
        writer.WriteListBegin();
        writer.WriteBytes("TPF0");
        writer.WriteShortString("TWPRtfStorage");
        writer.WriteShortString({});
        writer.WriteShortString("RtfText.Data");
        writer.WriteBinary(rtf + QByteArray(4, '\0'));
        writer.WriteByte(0);
        writer.WriteByte(0);
        writer.WriteListEnd();
    }
    return writer.Bytes();
}

// A label's worth of ordinary text, to about size bytes of RTF: short paragraphs with
// a bold word and a change of size here and there, or all of it in one paragraph.
QByteArray TextLabel(qsizetype size, bool oneParagraph = false) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 ";
    for (int i = 0; rtf.size() < size; ++i)
        rtf += "{\\b Line " + QByteArray::number(i) + "} {\\f1\\fs" +
               QByteArray::number(16 + i % 8) +
               " the quick brown fox jumps over the lazy dog,} and then some more words" +
               (oneParagraph ? " " : "\\par\n");
    return rtf + "\\par}";
}

QByteArray Rtf(const std::function<void(QByteArray&)>& body) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
    body(rtf);
    rtf += "}";
    return rtf;
}

// The program started in the folder and activated, as at its start.
std::unique_ptr<TMainForm> StartProgram(const Folder& folder, TScriptedUserInterface& ui) {
    TProgramContext context{
        folder.Path(QString()) + QLatin1Char('/'), 96, QRect(0, 0, 1280, 1024), &ui, {}};
    auto form = std::make_unique<TMainForm>(context);
    form->show();
    form->FormActivate();
    return form;
}

// Opens what the folder's settings name as the first recent file, paints the page and
// closes the program.
void OpenAndClose(benchmark::State& state, const std::function<void(Folder&)>& make) {
    for (auto _ : state) {
        Folder folder;
        make(folder);
        const double before = HeapMegabytes();
        ResetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        TScriptedUserInterface ui;
        auto form = StartProgram(folder, ui);
        form->FolioPanel->repaint();
        form->WPRichText1->repaint();
        QCoreApplication::processEvents();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double grown = HeapMegabytes() - before;
        const bool shown = form->FolioPanel->isVisible();
        state.SetIterationTime(seconds);
        state.counters["heap_MB"] = grown;
        state.counters["peak_MB"] = PeakMegabytes();
        state.counters["page_shown"] = shown;
        state.counters["messages"] = double(ui.Log.size());
        // A settings file that cannot be written holds the first close, by design.
        if (!form->close() && !form->close())
            state.SkipWithError("the program did not close");
        form.reset();
        QString told;
        for (const auto& entry : ui.Log)
            told += QStringLiteral(" [") + entry.text.left(120).replace('\r', ' ') + ']';
        state.SetLabel((shown ? "page shown" : "no page") + told.toStdString());
    }
}

QByteArray RecentFirst(const QString& path) {
    return "[MRU]\nF0=" + path.toUtf8() + "\n";
}

const QByteArray MegabyteName = "Long " + QByteArray(1 << 20, 'n');

// The shipped library with one more layout, named by a megabyte.
TLabelLayoutArray LibraryWithMegabyteName() {
    TLabelLayoutArray layouts;
    LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), layouts, [](const QString&) {});
    TLabelLayoutRecord record = layouts[layouts.FindFirst(Layout)];
    record.LayoutName = MegabyteName;
    layouts.AddLayout(record);
    return layouts;
}

// A page of the folder-label layout under that name.
QByteArray PageOfMegabyteLayout() {
    TFDXPagePanel panel(nullptr, 96);
    const TLabelLayoutArray layouts = LibraryWithMegabyteName();
    panel.AddLayout(layouts[layouts.LayoutCount()]);
    panel.SetLayout(MegabyteName, false);
    return panel.SaveToBytes();
}

// Select Layout over that library: the seconds until the dialog is shown with the
// first entry described, and the seconds per arrow key through the whole list.
void SelectLayoutAppearing(benchmark::State& state) {
    const TLabelLayoutArray layouts = LibraryWithMegabyteName();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TSelectLayout dialog;
        dialog.LayoutSource = &layouts;
        dialog.FillLayouts();
        dialog.FormCreate();
        dialog.show();
        QCoreApplication::processEvents();
        const auto shown = std::chrono::steady_clock::now();
        const int keys = dialog.LayoutList->count();
        for (int i = 0; i < keys; ++i) {
            QTest::keyClick(dialog.LayoutList, i % 2 ? Qt::Key_Up : Qt::Key_End);
            QCoreApplication::processEvents();
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        state.counters["key_ms"] =
            std::chrono::duration<double, std::milli>(end - shown).count() / keys;
        state.counters["entries"] = keys;
    }
}

// Layout Info of a page whose layout is named by a megabyte, in the real message box,
// closed as soon as it is shown.
void LayoutInfoOfMegabyteName(benchmark::State& state) {
    Folder folder;
    folder.Write("long.FDX", PageOfMegabyteLayout());
    folder.Write("TABWR.ini", RecentFirst(folder.Path("long.FDX")));
    TQtUserInterface ui;
    TProgramContext context{
        folder.Path(QString()) + QLatin1Char('/'), 96, QRect(0, 0, 1280, 1024), &ui, {}};
    TMainForm form(context);
    form.show();
    form.FormActivate();
    for (auto _ : state) {
        int boxWidth = 0;
        QTimer::singleShot(0, [&boxWidth] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxWidth = box->width();
                box->close();
            }
        });
        const auto start = std::chrono::steady_clock::now();
        form.mnuLayoutInfoClick();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["box_width"] = boxWidth;
    }
    form.Modified = false;
}

// Opens a page with an empty first label, then pastes what the clipboard is given into
// it as the user does; the label's size guard takes back what does not fit. Reported:
// the seconds of the paste, the heap it grew by, how far it raised the process's peak
// memory, the characters the label then holds and whether the status bar told why the
// formatting was dropped.
void PasteIntoLabel(benchmark::State& state, const std::function<void(QMimeData&)>& fill) {
    for (auto _ : state) {
        Folder folder;
        folder.Write("empty.FDX", PageWith("{\\rtf1 \\par}"));
        folder.Write("TABWR.ini", RecentFirst(folder.Path("empty.FDX")));
        TScriptedUserInterface ui;
        auto form = StartProgram(folder, ui);
        QCoreApplication::processEvents();
        auto* data = new QMimeData;
        fill(*data);
        QGuiApplication::clipboard()->setMimeData(data);
        const double before = HeapMegabytes();
        // The peak, not the heap after: a paste that is taken back leaves its heap.
        ResetPeakMemory();
        const double peakBefore = PeakMegabytes();
        const auto start = std::chrono::steady_clock::now();
        form->WPRichText1->PasteFromClipboard();
        form->WPRichText1->repaint();
        QCoreApplication::processEvents();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["heap_MB"] = HeapMegabytes() - before;
        state.counters["peak_rise_MB"] = PeakMegabytes() - peakBefore;
        state.counters["label_chars"] = double(form->WPRichText1->RtfText()->characterCount() - 1);
        const QString told = form->statusBar()->currentMessage();
        state.counters["told"] = !told.isEmpty();
        state.SetLabel(told.left(60).toStdString());
        form->Modified = false;
        form->close();
        form.reset();
        QGuiApplication::clipboard()->clear();
    }
}

QByteArray Nested(const char* tag, int depth, const QByteArray& text) {
    const QByteArray open = QByteArray("<") + tag + ">";
    const QByteArray close = QByteArray("</") + tag + ">";
    return open.repeated(depth) + text + close.repeated(depth);
}

void Register() {
    const auto add = [](const char* name, std::function<void(Folder&)> make) {
        benchmark::RegisterBenchmark(name,
                                     [make](benchmark::State& state) { OpenAndClose(state, make); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    add("EmptyProgram", [](Folder&) {});
    add("PageFile40GB", [](Folder& f) {
        f.Sparse("huge.FDX", 40ll << 30);
        f.Write("TABWR.ini", RecentFirst(f.Path("huge.FDX")));
    });
    add("PageFile3GBHolding100Bytes", [](Folder& f) {
        f.Sparse("padded.FDX", 3ll << 30, PageWith("{\\rtf1 Hello\\par}"));
        f.Write("TABWR.ini", RecentFirst(f.Path("padded.FDX")));
    });
    add("LayoutLibrary1GBOfZeros", [](Folder& f) {
        QFile::remove(f.Path("TABWR.LLO"));
        f.Sparse("TABWR.LLO", 1ll << 30);
    });
    add("DevZero", [](Folder& f) { f.Write("TABWR.ini", RecentFirst("/dev/zero")); });
    add("Fifo", [](Folder& f) {
        ::mkfifo(QFile::encodeName(f.Path("fifo.FDX")).constData(), 0600);
        f.Write("TABWR.ini", RecentFirst(f.Path("fifo.FDX")));
    });
    const auto label = [](const char* file, std::function<void(QByteArray&)> body) {
        return [file, body](Folder& f) {
            f.Write(file, PageWith(Rtf(body)));
            f.Write("TABWR.ini", RecentFirst(f.Path(file)));
        };
    };
    add("ThousandSizes", label("sizes.FDX", [](QByteArray& rtf) {
            for (int i = 0; i < 1000; ++i)
                rtf += "{\\fs" + QByteArray::number(8 + i % 700) + " x}";
            rtf += "\\par";
        }));
    add("FortyThousandParagraphs", label("paragraphs.FDX", [](QByteArray& rtf) {
            for (int i = 0; i < 40000; ++i)
                rtf += "abc\\par ";
        }));
    add("MillionLetterParagraph",
        label("letters.FDX", [](QByteArray& rtf) { rtf += QByteArray(1000000, 'w') + "\\par"; }));
    add("TenThousandFonts", label("fonts.FDX", [](QByteArray& rtf) {
            QByteArray table = "{\\fonttbl";
            QByteArray text;
            for (int i = 1; i <= 10000; ++i) {
                table += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
                text += "{\\f" + QByteArray::number(i) + " a}";
            }
            rtf += table + "}" + text + "\\par";
        }));
    add("FiftyMegabyteLabel", label("big.FDX", [](QByteArray& rtf) {
            const QByteArray line = QByteArray(96, 'q') + "\\par\n";
            for (int i = 0; i < (50 << 20) / line.size(); ++i)
                rtf += line;
        }));
    // The largest pages the file limit lets through: every label full.
    const auto page = [](const char* file, TLabelLayoutRecord layout, qsizetype labelSize,
                         bool oneParagraph = false) {
        return [file, layout, labelSize, oneParagraph](Folder& f) {
            f.Write(file, PageOfLabels(layout, TextLabel(labelSize, oneParagraph)));
            f.Write("TABWR.ini", RecentFirst(f.Path(file)));
        };
    };
    TLabelLayoutRecord folderLabels;
    {
        TFDXPagePanel panel(nullptr, 96);
        LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), panel.Layouts, [](const QString&) {});
        folderLabels = panel.Layouts[panel.Layouts.FindLast(Layout)];
    }
    add("Page63MB30LabelsOf2MB", page("page63.FDX", folderLabels, (63 << 20) / 30));
    add("Page200LabelsOf300KB", page("page200.FDX", FullLayout(), 300 << 10));
    add("Page63MB30OneParagraphLabels", page("page63p.FDX", folderLabels, (63 << 20) / 30, true));
    add("SettingsFile50MB", [](Folder& f) {
        QByteArray ini = "[Zooming]\nMain=80\n[Junk]\n";
        const QByteArray line = "K=" + QByteArray(1000, 'v') + "\n";
        while (ini.size() < (50 << 20))
            ini += line;
        f.Write("TABWR.ini", ini);
    });
    const auto recent = [](int count) {
        return [count](Folder& f) {
            QByteArray ini = "[MRU]\n";
            for (int i = 0; i < count; ++i)
                ini += "F" + QByteArray::number(i) + "=" +
                       f.Path(QStringLiteral("gone%1.FDX").arg(i)).toUtf8() + "\n";
            f.Write("TABWR.ini", ini);
        };
    };
    add("ThirtyThousandRecentFiles", recent(30000));
    add("SettingsZoom3000", [](Folder& f) {
        f.Write("page.FDX", PageWith("{\\rtf1 Hello\\par}"));
        f.Write("TABWR.ini", "[Zooming]\nMain=3000\n" + RecentFirst(f.Path("page.FDX")));
    });
    add("PageWithMegabyteLayoutName", [](Folder& f) {
        f.Write("long.FDX", PageOfMegabyteLayout());
        f.Write("TABWR.ini", RecentFirst(f.Path("long.FDX")));
    });
    benchmark::RegisterBenchmark("SelectLayoutMegabyteName", SelectLayoutAppearing)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutInfoMegabyteName", LayoutInfoOfMegabyteName)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    const auto paste = [](const char* name, std::function<void(QMimeData&)> fill) {
        benchmark::RegisterBenchmark(
            name, [fill](benchmark::State& state) { PasteIntoLabel(state, fill); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    const auto html = [](QByteArray content) {
        return [content](QMimeData& data) { data.setHtml(QString::fromUtf8(content)); };
    };
    paste("PasteHtml20000NestedB", html(Nested("b", 20000, "deep")));
    paste("PasteHtml50000NestedDiv", html(Nested("div", 50000, "deep")));
    paste("PasteHtml200000NestedB", html(Nested("b", 200000, "deep")));
    paste(
        "PasteHtmlTable100000Cells",
        html("<table>" +
             QByteArray("<tr>" + QByteArray("<td>1</td>").repeated(100) + "</tr>").repeated(1000) +
             "</table>"));
    // The most that still keeps its formatting: as deep and as many elements as allowed.
    paste("PasteHtmlAtTheLimits",
          html(Nested("span", PastedHtml::DepthLimit - 1,
                      QByteArray("<b>x</b>")
                          .repeated(PastedHtml::ElementLimit - PastedHtml::DepthLimit + 1))));
    // The reader stops nesting at its group limit; what lies beyond must stay linear. Three
    // bytes a group, so that a million fit the label limit.
    for (const int depth : {10000, 100000, 1000000}) {
        const std::string name = "PasteRtf" + std::to_string(depth) + "NestedGroups";
        paste(name.c_str(), [depth](QMimeData& data) {
            data.setData(QStringLiteral("text/rtf"),
                         "{\\rtf1\\ansi " + QByteArray("{\\b").repeated(depth) + " deep" +
                             QByteArray("}").repeated(depth) + "}");
        });
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
