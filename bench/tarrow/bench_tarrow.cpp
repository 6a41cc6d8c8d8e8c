// Converters against Qt's own endian helpers on the same record layout, and
// the cost of one password hash (the login waits for it).
#include "CPreferences.h"
#include "CTarrow.h"
#include "CLogger.h"

#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

// The write and read benchmarks and their Qt baselines all handle 64 fields of 4 bytes, a 256-byte
// block, so their items-per-second figures compare directly.
constexpr int kFields = 64;

void BM_Tarrow_Write4(benchmark::State& state)
{
    QByteArray block(kFields * 4, '\0');
    for (auto _ : state) {
        // The unsigned product wraps modulo 2^32, which is well defined: i = 2 gives 5308871522 -
        // 4294967296 = 1013904226, so the fields get widely differing values.
        for (int i = 0; i < kFields; ++i)
            CTarrow::intTo4Byte(i * 2654435761u, block, i * 4);
        // Letting the buffer's address escape keeps the compiler from dropping the stores as dead.
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_Tarrow_Write4);

void BM_Baseline_QtToBigEndian(benchmark::State& state)
{
    QByteArray block(kFields * 4, '\0');
    for (auto _ : state) {
        // Values and offsets must stay the same as in the Write4 loop, so that only the conversion
        // differs.
        for (int i = 0; i < kFields; ++i)
            qToBigEndian<quint32>(i * 2654435761u, block.data() + i * 4);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_Baseline_QtToBigEndian);

void BM_Tarrow_Read4(benchmark::State& state)
{
    // With every byte 0x5a a field reads as 0x5a5a5a5a in either byte order, so this measures
    // speed and cannot reveal a swapped order.
    QByteArray block(kFields * 4, '\x5a');
    for (auto _ : state) {
        // Summing makes every read count towards a used result; the sum may wrap harmlessly.
        quint32 sum = 0;
        for (int i = 0; i < kFields; ++i)
            sum += CTarrow::byte4ToInt(block, i * 4);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_Tarrow_Read4);

void BM_Baseline_QtFromBigEndian(benchmark::State& state)
{
    QByteArray block(kFields * 4, '\x5a');
    for (auto _ : state) {
        quint32 sum = 0;
        for (int i = 0; i < kFields; ++i)
            sum += qFromBigEndian<quint32>(block.constData() + i * 4);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_Baseline_QtFromBigEndian);

void BM_Tarrow_PasswordHash(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CTarrow::encrypt(QStringLiteral("correct horse")));
}
// A fixed count of five keeps the library from choosing the number of iterations itself.
BENCHMARK(BM_Tarrow_PasswordHash)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Tarrow_PreferencesLoad(benchmark::State& state)
{
    CPreferences p;
    for (int s = 0; s < 20; ++s)
        for (int k = 0; k < 20; ++k)
            p.setIntValue(QStringLiteral("section%1").arg(s), QStringLiteral("key%1").arg(k), s * k);
    const QByteArray xml = p.toXmlData();
    for (auto _ : state) {
        // A fresh object per pass makes each load start empty; its construction and destruction
        // are timed too.
        CPreferences q;
        benchmark::DoNotOptimize(q.loadFromXmlData(xml));
        // Looks up the last pair stored, whose value is 19 * 19 = 361.
        benchmark::DoNotOptimize(q.getIntValue(QStringLiteral("section19"), QStringLiteral("key19"), 0));
    }
}
BENCHMARK(BM_Tarrow_PreferencesLoad)->Unit(benchmark::kMicrosecond);

// Load time against the number of sections (one key each): linear, so that a
// file of 100,000 sections inside the size limit loads in about 100 times the
// time of 1,000.
void BM_Tarrow_PreferencesLoadSections(benchmark::State& state)
{
    CPreferences p;
    for (int s = 0; s < state.range(0); ++s)
        p.setIntValue(QStringLiteral("section%1").arg(s), QStringLiteral("key"), s);
    const QByteArray xml = p.toXmlData();
    for (auto _ : state) {
        CPreferences q;
        benchmark::DoNotOptimize(q.loadFromXmlData(xml));
    }
    state.SetComplexityN(state.range(0));
}
// Runs 1000, 10000 and 100000 sections and fits the times to a linear curve; a poor fit shows in
// the reported RMS but fails nothing.
BENCHMARK(BM_Tarrow_PreferencesLoadSections)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
