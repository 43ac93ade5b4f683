#ifndef SIGNALDISPLAY_CANDIDATEFILTERDIALOG_H
#define SIGNALDISPLAY_CANDIDATEFILTERDIALOG_H

#include "SignalDisplay/candidatefilterparameternames.h"

#include <QDialog>

namespace melix {
class ResourcePool;
}

// Lets the user edit the lock candidate filter of a laser head's lock. Which
// filter is offered follows the lock type cached when the dialog opens: for
// lock type 2 (edge lock) the edge filter, for every other type the peak
// filter. Its widgets are bound to the controller parameters and write every
// change themselves; without a lock-type parameter the dialog stays empty.
class CandidateFilterDialog : public QDialog
{
    Q_OBJECT
public:
    CandidateFilterDialog(melix::ResourcePool *pool, const CandidateFilterParameterNames &names);
    ~CandidateFilterDialog() override;
};

#endif // SIGNALDISPLAY_CANDIDATEFILTERDIALOG_H
