// 10,000 whole-device (610) and remote channel (611) status reports of a 256-channel NVR through
// the report conversion (tables, JSON values and texts), against a jsoncpp parse of the texts it
// produced, in the same run. Goal: conversion within 3 times the parse; the "ratio" counter of
// BM_ConversionAgainstParse shows it.
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kReports = 10000;
constexpr int kChannels = 256;

struct Reports
{
    std::vector<uint8_t> whole = std::vector<uint8_t>(kAllStatusSize, 0);
    std::vector<uint8_t> remote = std::vector<uint8_t>(size_t(kChannels) * kRemoteChnStatusSize, 0);
    ReportContext ctx;

    Reports()
    {
        ctx.deviceKind = 3;
        ctx.channelNum = kChannels;
        ctx.wholeStatusAlarms = true;
        ctx.address = "10.0.0.1";
        for (size_t i = 0; i < whole.size(); ++i)
            whole[i] = uint8_t(i * 7);
        for (int n = 0; n < kChannels; ++n) {
            uint8_t* e = remote.data() + size_t(n) * kRemoteChnStatusSize;
            const uint32_t size = kRemoteChnStatusSize;
            std::memcpy(e, &size, 4);
            e[8 + 28] = uint8_t(n % 7);
            std::memcpy(e + 8 + 8, "Camera", 6);
        }
    }
    // One report of the run: even ones whole-device, odd ones remote channels.
    void convert(ReportTables& t, int i, ReportOutbox& out) const
    {
        if (i % 2 == 0)
            alarm_report_to_json(t, ctx, 610, whole.data(), uint32_t(whole.size()), out);
        else
            alarm_report_to_json(t, ctx, 611, remote.data(), uint32_t(remote.size()), out);
    }
};

double convertRun(const Reports& r, std::vector<std::string>* texts)
{
    ReportTables tables;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReports; ++i) {
        ReportOutbox out;
        r.convert(tables, i, out);
        if (texts)
            for (ReportAction& a : out)
                if (a.kind == ReportAction::JsonReport)
                    texts->push_back(std::move(a.text));
        benchmark::DoNotOptimize(out);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double parseRun(const std::vector<std::string>& texts)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& t : texts) {
        Json::Value v;
        reader->parse(t.data(), t.data() + t.size(), &v, nullptr);
        benchmark::DoNotOptimize(v);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ConversionAgainstParse(benchmark::State& state)
{
    const Reports r;
    std::vector<std::string> texts;
    convertRun(r, &texts);  // the texts of the run, and a warm-up
    double convert = 0, parse = 0;
    for (auto _ : state) {
        convert = convertRun(r, nullptr);
        parse = parseRun(texts);
        state.SetIterationTime(convert);
    }
    state.counters["convert_s"] = convert;
    state.counters["parse_s"] = parse;
    state.counters["ratio"] = parse > 0 ? convert / parse : 0;
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_ConversionAgainstParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
