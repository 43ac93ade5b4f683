/*
 * Wraps one tagged data block, reads the channel number from its tag (0 for an unknown tag) and
 * converts the payload to samples on request.
 */
#include "SignalDisplay/scopechannel.h"

#include <QtEndian>

ScopeChannel::ScopeChannel(const SignalDisplay::BinaryDataBlock &block)
    : block(block)
{
}

int ScopeChannel::channel() const
{
    switch (block.tag()) {
    case '1':
        return 1;
    case '2':
        return 2;
    case '3':
        return 3;
    default:
        return 0;
    }
}

void ScopeChannel::convertSamples()
{
    const QByteArray &payload = block.payload();
    // An incomplete last sample is dropped: 10 bytes give 2.
    const int count = payload.size() / 4;
    samples.resize(count);
    const char *data = payload.constData();
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<double>(qFromLittleEndian<qint32>(data + 4 * i));
}
