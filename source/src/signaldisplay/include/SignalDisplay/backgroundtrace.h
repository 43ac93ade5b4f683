#ifndef SIGNALDISPLAY_BACKGROUNDTRACE_H
#define SIGNALDISPLAY_BACKGROUNDTRACE_H

#include <QByteArray>
#include <QVector>

namespace SignalDisplay {

// A float32 array (little-endian, packed) into target, each value widened to
// double; returns the number of values. A byte count that is not a multiple
// of 4 publishes an internal "Error" log record, leaves target unchanged and
// returns 0.
int convertFloatBlock(const QByteArray &bytes, QVector<double> &target);

// Reads the lock background trace: blocks of a tag, a decimal length, a zero
// byte and the payload, read with a loop of their own. The payload of an "x"
// block goes into xValues, that of a "y" block into yValues (convertFloatBlock
// each, so a later block of a tag replaces an earlier one); other tags are
// skipped. A length that is missing, negative or reaches beyond the value
// ends the reading; the blocks before it stand. Returns what converting the
// last "y" block returned, 0 without one.
int readBackgroundTrace(const QByteArray &value, QVector<double> &xValues, QVector<double> &yValues);

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_BACKGROUNDTRACE_H
