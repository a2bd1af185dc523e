// Cost of saving and loading the player record with 50 owned items of each
// kind: encoding (JSON text + stream), decoding (stream + JSON into the
// record), and the whole file round trip with its flush to disk, each against
// a plain JSON parse of the same text measured in the same process.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/saved_datas.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace {

game::SavedDatas BigRecord() {
    game::SavedDatas r;
    for (int i = 0; i < 50; ++i) {
        r.unlockedBodies.push_back(i);
        r.unlockedWheels.push_back(i);
        r.unlockedFlags.push_back(i);
        r.unlockedFxs.push_back(i);
        r.unlockedCars.push_back(i);
        r.carLevels.push_back(i % 3);
        r.nationsDefeated.push_back(i);
    }
    r.softCurrency = 123456789;
    r.playerName = "车手 Crestline";
    return r;
}

// A plain parse of the same JSON text: the floor of any reader of it.
void BM_PlainJsonParse(benchmark::State& state) {
    const std::string json = BigRecord().ToJson();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(json));
    state.counters["json_bytes"] = static_cast<double>(json.size());
}

void BM_EncodeRecord(benchmark::State& state) {
    const game::SavedDatas record = BigRecord();
    for (auto _ : state) benchmark::DoNotOptimize(record.ToStream());
}

void BM_DecodeRecord(benchmark::State& state) {
    const std::string stream = BigRecord().ToStream();
    for (auto _ : state) {
        game::SavedDatas record;
        benchmark::DoNotOptimize(game::SavedDatas::FromStream(stream, record));
    }
}

struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crestline-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        eng::DataFolder::SetRoot(root);
    }
    ~TempFolder() {
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

// Save (atomic replace with backup and flush) and load (read, decode,
// write back, repair) through real files.
void BM_SaveFile(benchmark::State& state) {
    TempFolder folder;
    const game::SavedDatas record = BigRecord();
    for (auto _ : state) benchmark::DoNotOptimize(game::SavedDatas::SaveDatas(record));
}

void BM_LoadFile(benchmark::State& state) {
    TempFolder folder;
    game::SavedDatas::SaveDatas(BigRecord());
    for (auto _ : state) benchmark::DoNotOptimize(game::SavedDatas::LoadDatas(50));
}

// Both sides in one process: ratios against the plain parse.
void BM_RatiosAgainstPlainParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const game::SavedDatas record = BigRecord();
    const std::string json = record.ToJson();
    const std::string stream = record.ToStream();
    constexpr int kRounds = 2000;
    double parse = 0, encode = 0, decode = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(nlohmann::json::parse(json));
        auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(record.ToStream());
        auto t2 = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            game::SavedDatas r;
            benchmark::DoNotOptimize(game::SavedDatas::FromStream(stream, r));
        }
        auto t3 = Clock::now();
        parse += std::chrono::duration<double>(t1 - t0).count();
        encode += std::chrono::duration<double>(t2 - t1).count();
        decode += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations()) * kRounds;
    state.counters["parse_us"] = parse / n * 1e6;
    state.counters["encode_us"] = encode / n * 1e6;
    state.counters["decode_us"] = decode / n * 1e6;
    state.counters["encode_over_parse"] = encode / parse;
    state.counters["decode_over_parse"] = decode / parse;
}

}  // namespace

BENCHMARK(BM_PlainJsonParse);
BENCHMARK(BM_EncodeRecord);
BENCHMARK(BM_DecodeRecord);
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RatiosAgainstPlainParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    eng::SetLogQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
