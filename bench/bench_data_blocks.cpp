// The signal monitor's cost of one scope value: a byte array with the blocks
// "x", "y" and "Y" of 1024 float32 values each and "c" with 20 lock-point
// records, parsed into blocks and dispatched to the monitor's handlers (float
// arrays into QVector<double>, records to a candidate list).
//
// Beside it, the physical limit: a bare loop that converts the same payload
// bytes to doubles into vectors of the right size, without reading any block
// structure.
//
// Target: parse and dispatch take at most 3 times the bare conversion.

#include <SignalDisplay/binarydatablock.h>
#include <SignalDisplay/binarydatablockdispatch.h>
#include <SignalDisplay/lockpoint.h>

#include <QByteArray>
#include <QPointF>
#include <QVector>
#include <QtEndian>

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int samples = 1024;
constexpr int candidates = 20;

QByteArray float32(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(4, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

QByteArray block(char tag, const QByteArray &payload)
{
    return QByteArray(1, tag) + QByteArray::number(payload.size()) + QByteArray(1, '\0') + payload;
}

struct ScopeValue
{
    QByteArray x, y, y2, records;
    QByteArray value;
};

ScopeValue scopeValue()
{
    ScopeValue v;
    for (int i = 0; i < samples; ++i) {
        v.x += float32(0.001f * i);
        v.y += float32(0.5f * i - 3.0f);
        v.y2 += float32(-0.25f * i);
    }
    for (int i = 0; i < candidates; ++i) {
        v.records += float32(0.05f * i) + float32(1.0f + i);
        v.records += static_cast<char>(1 + i % 4);
    }
    v.value = block('x', v.x) + block('y', v.y) + block('Y', v.y2) + block('c', v.records);
    return v;
}

struct CandidateList
{
    void add(const LockPoint &point) { points.push_back(point); }
    std::vector<LockPoint> points;
};

void BM_ParseAndDispatch(benchmark::State &state)
{
    using namespace SignalDisplay;
    const ScopeValue v = scopeValue();
    QVector<double> x, y, y2;
    CandidateList list;
    list.points.reserve(candidates);
    BinaryDataBlockHandlerTable handlers;
    handlers[BlockTypeX] = [&x](const BinaryDataBlock &b) { assignFloatArray(b, x); };
    handlers[BlockTypeChannel1] = [&y](const BinaryDataBlock &b) { assignFloatArray(b, y); };
    handlers[BlockTypeChannel2] = [&y2](const BinaryDataBlock &b) { assignFloatArray(b, y2); };
    handlers[BlockTypeCandidates] = [&list](const BinaryDataBlock &b) {
        forwardLockPointList(b, &list, &CandidateList::add);
    };
    for (auto _ : state) {
        list.points.clear();
        dispatchBinaryDataBlocks(parseBinaryDataBlocks(v.value), handlers);
        benchmark::DoNotOptimize(x.constData());
        benchmark::DoNotOptimize(list.points.data());
    }
    if (x.size() != samples || y2.size() != samples || list.points.size() != candidates)
        state.SkipWithError("the value was not dispatched completely");
    state.SetBytesProcessed(state.iterations() * v.value.size());
}

double floatAt(const char *data)
{
    float value = 0.0f;
    const quint32 bits = qFromLittleEndian<quint32>(data);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BM_BareConversion(benchmark::State &state)
{
    const ScopeValue v = scopeValue();
    QVector<double> x(samples), y(samples), y2(samples);
    std::vector<LockPoint> points;
    points.reserve(candidates);
    const auto convert = [](const QByteArray &bytes, QVector<double> &target) {
        const char *data = bytes.constData();
        double *out = target.data();
        for (int i = 0; i < samples; ++i)
            out[i] = floatAt(data + 4 * i);
    };
    for (auto _ : state) {
        convert(v.x, x);
        convert(v.y, y);
        convert(v.y2, y2);
        points.clear();
        const char *data = v.records.constData();
        for (int i = 0; i < candidates; ++i, data += 9)
            points.push_back(LockPoint(QPointF(floatAt(data), floatAt(data + 4)), static_cast<qint8>(data[8])));
        benchmark::DoNotOptimize(x.constData());
        benchmark::DoNotOptimize(points.data());
    }
    state.SetBytesProcessed(state.iterations() * v.value.size());
}

} // namespace

BENCHMARK(BM_ParseAndDispatch);
BENCHMARK(BM_BareConversion);

BENCHMARK_MAIN();
