#ifndef SIGNALDISPLAY_CANDIDATEFILTERPARAMETERNAMES_H
#define SIGNALDISPLAY_CANDIDATEFILTERPARAMETERNAMES_H

#include <QPointer>
#include <QString>

namespace melix {
class NexalIntParameter;
}

// What the candidate filter dialog binds: the absolute paths of the lock
// module's candidate-filter parameters and the lock-type parameter whose value
// decides which filter is offered.
struct CandidateFilterParameterNames
{
    QString topPath;
    QString bottomPath;
    QString positiveEdgePath;
    QString negativeEdgePath;
    QString peakNoiseTolerancePath;
    QString edgeMinDistancePath;
    QPointer<melix::NexalIntParameter> lockTypeParameter;
};

#endif // SIGNALDISPLAY_CANDIDATEFILTERPARAMETERNAMES_H
