/*
 * Extends the generic trace widget with signals that tell when its window is shown or closed; the
 * trace itself is left to the base class.
 */
#include "ParameterTrace/parametertracewidget.h"

#include <QCloseEvent>
#include <QShowEvent>

ParameterTraceWidget::ParameterTraceWidget(const QList<TraceParameterEntry> &entries,
                                           ParameterOverTimeUpdater *updater, bool withLeftAxis,
                                           bool withRightAxis, const QString &defaultSettingsFile,
                                           const QString &settingsGroup, QWidget *parent)
    : melix::GenericParameterTraceWidget(entries, updater, withLeftAxis, withRightAxis, defaultSettingsFile,
                                         settingsGroup, parent)
{
}

ParameterTraceWidget::~ParameterTraceWidget() = default;

// Emits before the base class handles the event, so listeners run before it is accepted or
// ignored.
void ParameterTraceWidget::closeEvent(QCloseEvent *event)
{
    if (event)
        emit closed();
    melix::GenericParameterTraceWidget::closeEvent(event);
}

// Qt also sends this event when a minimized window is restored, so shown can repeat without a
// close in between.
void ParameterTraceWidget::showEvent(QShowEvent *event)
{
    if (event)
        emit shown();
    melix::GenericParameterTraceWidget::showEvent(event);
}
