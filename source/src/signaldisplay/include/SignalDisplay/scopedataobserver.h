#ifndef SIGNALDISPLAY_SCOPEDATAOBSERVER_H
#define SIGNALDISPLAY_SCOPEDATAOBSERVER_H

#include "SignalDisplay/scopechannel.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <vector>

namespace melix {
class NexalBinaryParameter;
}

// Reads the board scope's data ("cbc:board:scope:data", subscribed at 100 ms
// for its whole life) and hands each tagged block of every value to the
// curves, in block order.
class ScopeDataObserver : public QObject
{
    Q_OBJECT
public:
    explicit ScopeDataObserver(QObject *parent = nullptr);
    ~ScopeDataObserver() override;

    const std::vector<ScopeChannel> &channels() const { return m_channels; }

public slots:
    void updateData(QByteArray data);

signals:
    void scopeChannelUpdated(const ScopeChannel &channel);

private:
    QPointer<melix::NexalBinaryParameter> m_dataParameter;
    std::vector<ScopeChannel> m_channels;
};

#endif // SIGNALDISPLAY_SCOPEDATAOBSERVER_H
