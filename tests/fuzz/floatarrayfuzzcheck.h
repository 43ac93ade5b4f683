#ifndef MELIX_FUZZ_FLOATARRAYFUZZCHECK_H
#define MELIX_FUZZ_FLOATARRAYFUZZCHECK_H

// The rules that reading the controller's float32 arrays keeps, checked over
// one input: SMC scan records, optimisation progress data, the float blocks of
// the lock background trace and the background trace's own block reader.
// Shared by the fuzzer fuzz_qt_float_arrays and the test that runs its seed
// corpus as ordinary test cases.
//
// The input is read as a bare array by every array reader, as a background
// trace value, and cut in two as the x and y values of a background trace
// written in its block layout.

#include "floatbytes.h"

#include <OptimizationProgressMonitor/progressdata.h>
#include <SignalDisplay/backgroundtrace.h>
#include <Smc/axisdata.h>

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzcheck {

class FloatArrayLogRecorder : public melix::LogMessageHandler
{
public:
    void handle(melix::LogMessage &record) override
    {
        if (record.level() != melix::LogMessage::Error || !record.isInternal())
            broken = "a record that is not an internal Error: " + record.text().toStdString();
        texts << record.text();
    }
    QStringList texts;
    std::string broken;
};

// Records what the readers log while it lives; a global dispatcher made for
// it is removed again.
class FloatArrayLog
{
public:
    FloatArrayLog()
        : m_ownDispatcher(melix::LogMessageDispatcher::create())
    {
        melix::LogMessageDispatcher::instance()->addHandler(&m_recorder);
    }
    ~FloatArrayLog()
    {
        melix::LogMessageDispatcher::instance()->removeHandler(&m_recorder);
        if (m_ownDispatcher)
            melix::LogMessageDispatcher::destroy();
    }
    FloatArrayLog(const FloatArrayLog &) = delete;
    FloatArrayLog &operator=(const FloatArrayLog &) = delete;

    const QStringList &texts() const { return m_recorder.texts; }
    const std::string &broken() const { return m_recorder.broken; }
    void clear() { m_recorder.texts.clear(); }

private:
    bool m_ownDispatcher;
    FloatArrayLogRecorder m_recorder;
};

// Somewhere in value stand the bytes of which values is the float32 array.
inline bool arrayInValue(const QVector<double> &values, const QByteArray &value)
{
    for (int position = 0; position + 4 * values.size() <= value.size(); ++position) {
        int i = 0;
        while (i < values.size() && holdsFloatBytes(values.at(i), value.constData() + position + 4 * i))
            ++i;
        if (i == values.size())
            return true;
    }
    return false;
}

inline QString blockSizeError(int bytes)
{
    return QStringLiteral("QuorixMonitor data analysis error: block size (=%1) is not a multiple of "
                          "sizeof(float) (=4)")
        .arg(bytes);
}

inline QByteArray backgroundBlock(char tag, const QByteArray &payload)
{
    return tag + QByteArray::number(payload.size()) + '\0' + payload;
}

// The first broken rule, or the empty string.
inline std::string checkFloatArrayInput(const std::uint8_t *data, std::size_t size)
{
    using SignalDisplay::convertFloatBlock;
    using SignalDisplay::readBackgroundTrace;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const int whole = bytes.size() / 4;
    const QByteArray wholeBytes = bytes.left(4 * whole);
    FloatArrayLog log;

    // Bare arrays: every whole float32, in order; trailing bytes dropped.
    const AxisData axis = toAxisData(bytes);
    if (!holdsFloatArray(axis, wholeBytes))
        return "an SMC scan record is not the input's float32 values";
    if (progressValueCount(bytes) != whole)
        return "a progress array with another number of values";
    std::vector<double> progress(static_cast<std::size_t>(whole) + 1, -7.0);
    readProgressValues(bytes, progress.data());
    if (progress.back() != -7.0)
        return "progress values written past their count";
    if (!holdsFloatArray(QVector<double>(progress.begin(), progress.end() - 1), wholeBytes))
        return "progress values are not the input's float32 values";

    // A float block takes a whole number of values or reports the size.
    QVector<double> target{-7.0};
    const int converted = convertFloatBlock(bytes, target);
    if (bytes.size() % 4 == 0) {
        if (converted != whole || !holdsFloatArray(target, bytes) || !log.texts().isEmpty())
            return "a float block of whole values is not read whole";
    } else {
        if (converted != 0 || target != QVector<double>{-7.0})
            return "a float block of a broken size changed its target";
        if (log.texts() != QStringList{blockSizeError(bytes.size())})
            return "a float block of a broken size is not reported once";
    }
    log.clear();

    // The input as a background trace value: what the reader keeps is a
    // float32 array out of the value, the result the last y block's count.
    QVector<double> x{-7.0};
    QVector<double> y{-7.0};
    const int result = readBackgroundTrace(bytes, x, y);
    if (result < 0 || result > whole)
        return "a background trace result outside 0 to the values in the input";
    if (result > 0 && y.size() != result)
        return "a background trace result that is not the y values' count";
    for (const QVector<double> *values : {&x, &y}) {
        if (*values != QVector<double>{-7.0} && !arrayInValue(*values, bytes))
            return "background trace values that the value does not hold";
    }
    for (const QString &text : log.texts()) {
        if (!text.startsWith(QStringLiteral("QuorixMonitor data analysis error: block size (=")))
            return "an unexpected record from the background trace: " + text.toStdString();
    }
    if (!log.broken().empty())
        return log.broken();
    log.clear();

    // The input cut in two and written as a background trace, behind a block
    // of another tag and before one, reads back exactly.
    const int xCount = whole / 2;
    const QByteArray xBytes = bytes.left(4 * xCount);
    const QByteArray yBytes = bytes.mid(4 * xCount, 4 * (whole - xCount));
    const QByteArray trace = backgroundBlock('z', bytes.right(bytes.size() % 4)) + backgroundBlock('x', xBytes)
                             + backgroundBlock('y', yBytes) + backgroundBlock('s', QByteArray(4, '\0'));
    x = {-7.0};
    y = {-7.0};
    if (readBackgroundTrace(trace, x, y) != whole - xCount || !holdsFloatArray(x, xBytes)
        || !holdsFloatArray(y, yBytes))
        return "a background trace written in blocks does not read back";
    if (!log.texts().isEmpty())
        return "a background trace of whole values was reported";

    // Cut anywhere, the written trace keeps what it read before the cut.
    const int cut = static_cast<int>(size % static_cast<std::size_t>(trace.size()));
    QVector<double> xCut{-7.0};
    QVector<double> yCut{-7.0};
    readBackgroundTrace(trace.left(cut), xCut, yCut);
    if ((!sameValues(xCut, x) && xCut != QVector<double>{-7.0})
        || (!sameValues(yCut, y) && yCut != QVector<double>{-7.0}))
        return "a cut background trace read values it did not hold whole";
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_FLOATARRAYFUZZCHECK_H
