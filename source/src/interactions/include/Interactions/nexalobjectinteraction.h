#ifndef INTERACTIONS_NEXALOBJECTINTERACTION_H
#define INTERACTIONS_NEXALOBJECTINTERACTION_H

#include <QObject>
#include <QString>
#include <QVariant>

namespace melix {
class NexalObject;
} // namespace melix

// One step of a device procedure run by an AsyncSequencer: it performs one
// asynchronous request on a device object and, once the device has answered,
// emits finished with a return value and whether the sequence may go on.
//
// The device object is not owned. Steps are created without a Qt parent and
// handed to one sequencer, which owns them from then on.
class NexalObjectInteraction : public QObject
{
    Q_OBJECT
public:
    NexalObjectInteraction(melix::NexalObject *object, QObject *parent = nullptr);
    ~NexalObjectInteraction() override;

    // The device object the step acts on.
    melix::NexalObject *object() const { return m_object; }

    // What this step adds to the sequence's collected messages for the value
    // it finished with; empty when there is nothing to report.
    virtual QString errorText(const QVariant &return_value);

public slots:
    // Sends the step's request. finished may be emitted before this returns.
    virtual void start() = 0;

signals:
    void finished(QVariant return_value, bool continue_sequence);

private:
    melix::NexalObject *m_object;
};

#endif // INTERACTIONS_NEXALOBJECTINTERACTION_H
