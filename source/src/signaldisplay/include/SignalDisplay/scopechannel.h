#ifndef SIGNALDISPLAY_SCOPECHANNEL_H
#define SIGNALDISPLAY_SCOPECHANNEL_H

#include "SignalDisplay/binarydatablock.h"

#include <QVector>

// The x or y values of one board-scope curve.
using AxisData = QVector<double>;

// One tagged data block of the board scope's data: the samples of channel 1,
// 2 or 3 (tags '1', '2', '3') as little-endian signed 32-bit integers.
// samples stays empty until convertSamples has run.
struct ScopeChannel
{
    explicit ScopeChannel(const SignalDisplay::BinaryDataBlock &block);

    // 1, 2 or 3 for the tags '1', '2' and '3'; 0 for any other tag.
    int channel() const;
    // Fills samples from the payload, one double per complete 32-bit value.
    void convertSamples();

    SignalDisplay::BinaryDataBlock block;
    AxisData samples;
};

#endif // SIGNALDISPLAY_SCOPECHANNEL_H
