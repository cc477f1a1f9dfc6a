// The play benchmarks' common start: an offscreen GUI application (the render view and
// picture conversion need one) and the play library around Google Benchmark's run.
#pragma once

#include "BvPlay/BvPlay.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

inline int runPlayBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BvPlayInitPlayLib(4, 0, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BvPlayDeinitPlayLib();
    return 0;
}
