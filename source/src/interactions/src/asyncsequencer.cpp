#include "Interactions/asyncsequencer.h"

#include "Interactions/nexalobjectinteraction.h"

#include <utility>

AsyncSequencer::AsyncSequencer(QList<NexalObjectInteraction *> interactions, QObject *parent)
    : QObject(parent)
    , m_interactions(std::move(interactions))
{
}

AsyncSequencer::~AsyncSequencer()
{
    disconnect(m_stepConnection);
    // At once: a step waiting for its answer is disconnected by its deletion.
    const QList<NexalObjectInteraction *> steps = std::exchange(m_interactions, {});
    qDeleteAll(steps);
}

void AsyncSequencer::setInteractions(QList<NexalObjectInteraction *> interactions)
{
    m_interactions = std::move(interactions);
}

void AsyncSequencer::appendInteraction(NexalObjectInteraction *interaction)
{
    m_interactions.append(interaction);
}

void AsyncSequencer::insertNextInteraction(NexalObjectInteraction *interaction)
{
    const int at = qBound(0, m_currentIndex + 1, m_interactions.size());
    m_interactions.insert(at, interaction);
}

void AsyncSequencer::start()
{
    // One step at a time: a second start while a step runs would start the
    // next one beside it and end the run twice.
    if (m_running)
        return;
    m_running = true;
    advance();
}

void AsyncSequencer::advance()
{
    ++m_currentIndex;
    if (m_currentIndex < m_interactions.size()) {
        NexalObjectInteraction *const step = m_interactions.at(m_currentIndex);
        m_stepConnection = connect(step, &NexalObjectInteraction::finished, this,
                                   &AsyncSequencer::_interactionFinished);
        step->start();
        return;
    }
    // Past the end.
    m_running = false;
    emit finished(true, m_messages);
}

void AsyncSequencer::_interactionFinished(QVariant return_value, bool continue_sequence)
{
    if (m_currentIndex < 0 || m_currentIndex >= m_interactions.size())
        return;
    NexalObjectInteraction *const step = m_interactions.at(m_currentIndex);
    // Only the running step is heard, and only once.
    if (sender() && sender() != step)
        return;
    disconnect(m_stepConnection);
    m_stepConnection = QMetaObject::Connection();

    // Taken before the decision: the text of a step that stops the run is
    // part of the message.
    const QString text = step->errorText(return_value);
    if (!text.isEmpty())
        m_messages += QLatin1Char('\n') + text;

    if (continue_sequence) {
        advance();
        return;
    }
    m_running = false;
    emit finished(false, m_messages);
}
