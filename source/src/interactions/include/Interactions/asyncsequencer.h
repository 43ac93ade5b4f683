#ifndef INTERACTIONS_ASYNCSEQUENCER_H
#define INTERACTIONS_ASYNCSEQUENCER_H

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>

class NexalObjectInteraction;

// Runs a list of device steps one after another on the GUI thread, never two
// at a time, and reports once at the end whether the whole list ran through.
//
// start() starts the first step. When a step finishes, its error text (if
// any) is appended to messages after a line feed, and the next step starts if
// the step let the sequence go on; otherwise the run ends with
// finished(false, messages) and the remaining steps never start. After the
// last step the run ends with finished(true, messages). Only the running step
// is connected to the sequencer: the connection is made when the step starts
// and dropped at its first finished, so later emissions of a step go unheard.
//
// Steps may finish inside their start(), so the whole run may end inside
// start(): connect to finished before calling it. There is no reset:
// currentIndex and messages keep their values, and start() after the end
// emits finished(true, messages) again at once. A start() while a step is
// running is ignored.
//
// The sequencer owns its steps and deletes them, at once, in its destructor,
// whether they ran or not; a step deleted while its request is outstanding
// drops the answer. Users create one sequencer per run and delete it with
// deleteLater() from their handler of finished.
class AsyncSequencer : public QObject
{
    Q_OBJECT
public:
    explicit AsyncSequencer(QList<NexalObjectInteraction *> interactions = {},
                            QObject *parent = nullptr);
    ~AsyncSequencer() override;

    // Replaces the list without deleting the previous steps (meant for a
    // sequencer constructed with an empty list); index and messages stay.
    void setInteractions(QList<NexalObjectInteraction *> interactions);
    // Adds a step at the end; allowed while running.
    void appendInteraction(NexalObjectInteraction *interaction);
    // Adds a step right after the running one (before the first start: at
    // the front). Used from a step's callback to add a follow-up step.
    void insertNextInteraction(NexalObjectInteraction *interaction);

    QList<NexalObjectInteraction *> interactions() const { return m_interactions; }
    // -1 before the first start; then the index of the running (or last run)
    // step; past the last step once the list has run through.
    int currentIndex() const { return m_currentIndex; }
    // The collected error texts, each preceded by "\n".
    QString messages() const { return m_messages; }
    // A step is running (started, not yet finished).
    bool isRunning() const { return m_running; }

public slots:
    // Advances to the next step and starts it.
    void start();

signals:
    void finished(bool successfully_finalized, QString Msg);

protected slots:
    void _interactionFinished(QVariant return_value, bool continue_sequence);

private:
    void advance();

    QList<NexalObjectInteraction *> m_interactions;
    int m_currentIndex = -1;
    QString m_messages;
    bool m_running = false;
    QMetaObject::Connection m_stepConnection;
};

#endif // INTERACTIONS_ASYNCSEQUENCER_H
