#pragma once

#include "layouts/LabelLayoutRecord.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The largest page the program holds: 200 labels, 10 across and 20 down on Letter.
inline TLabelLayoutRecord FullLayout() {
    TLabelLayoutRecord r;
    r.LayoutName = "Benchmark 10 x 20";
    r.LabelWidth = 800;
    r.LabelHeight = 520;
    r.HorizontalPitch = 820;
    r.VerticalPitch = 540;
    r.LeftMargin = 100;
    r.TopMargin = 100;
    r.PageWidth = 8500;
    r.PageHeight = 11000;
    r.FreeTop = 20;
    r.FreeLeft = 20;
    r.FreeBottom = 500;
    r.FreeRight = 780;
    r.NumberAcross = 10;
    r.NumberDown = 20;
    r.OutlineStyle = 2;
    return r;
}

// main() of the page benchmarks: App (QGuiApplication, or QApplication for widgets)
// offscreen, then Google Benchmark.
template <typename App = QGuiApplication>
int RunPageBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
