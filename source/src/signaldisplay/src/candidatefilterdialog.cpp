/*
 * Builds a small dialog for filtering lock candidates, whose rows depend on the lock type at the
 * time of opening. The constructor reads the cached lock type, lays out either the edge or the
 * peak controls and gives each one the path of its parameter. Only then does it pass the whole
 * dialog with the pool to integrateMelixObjects, so the controls carry their paths by that time.
 */
#include "SignalDisplay/candidatefilterdialog.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixspinbox.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const int edgeLockType = 2;
const int toleranceDecimals = 5;

// A check box without text behind a stretch, so that it sits at the right of
// its row.
QWidget *rightAligned(QWidget *parent, const QString &parameter, const QString &objectName)
{
    // The holder is returned, not the check box, because the form row needs the stretch and the
    // box as one widget.
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *box = new MelixCheckBox(holder);
    box->setObjectName(objectName);
    box->setNexalObjectName(parameter);
    layout->addWidget(box);
    return holder;
}

} // namespace

// The dialog has no Qt parent, so its creator is responsible for deleting it. Without a lock type
// parameter it stays empty: no rows, no title and no Close button.
CandidateFilterDialog::CandidateFilterDialog(melix::ResourcePool *pool, const CandidateFilterParameterNames &names)
    : QDialog(nullptr)
{
    if (!names.lockTypeParameter)
        return;
    // Read once: a lock type that changes while the dialog is open does not exchange the rows.
    const int lockType = names.lockTypeParameter->synchronousGetCachedIntParam(nullptr);

    auto *group = new QGroupBox(tr("Lock Candidate Filter"), this);
    auto *form = new QFormLayout(group);
    if (lockType == edgeLockType) {
        // Created with the dialog as parent; addRow moves it into the group box that owns the
        // form.
        auto *separation = new MelixSpinBox(this, false);
        separation->setObjectName(QStringLiteral("edgeMinDistance"));
        separation->setNexalObjectName(names.edgeMinDistancePath);
        separation->setSuffix(QStringLiteral(" samples"));
        form->addRow(tr("Lock Candidate Separation"), separation);
        form->addRow(tr("Show Positive-Edge Lock Candidates"),
                     rightAligned(group, names.positiveEdgePath, QStringLiteral("positiveEdge")));
        form->addRow(tr("Show Negative-Edge Lock Candidates"),
                     rightAligned(group, names.negativeEdgePath, QStringLiteral("negativeEdge")));
    } else {
        auto *tolerance = new MelixDoubleSpinBox(this, false);
        tolerance->setObjectName(QStringLiteral("peakNoiseTolerance"));
        tolerance->setNexalObjectName(names.peakNoiseTolerancePath);
        tolerance->setSuffix(QStringLiteral(" V"));
        // Five decimals make 0.00001 V the finest value the box can show.
        tolerance->setDecimals(toleranceDecimals);
        form->addRow(tr("Peak/Noise Tolerance"), tolerance);
        form->addRow(tr("Show Peak Lock Candidates"), rightAligned(group, names.topPath, QStringLiteral("top")));
        form->addRow(tr("Show Trough Lock Candidates"),
                     rightAligned(group, names.bottomPath, QStringLiteral("bottom")));
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in QDialogButtonBox, so it arrives as rejected; there is no accept
    // path.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setWindowTitle(tr("Please configure Lock Candidate Filter ..."));
    setSizeGripEnabled(false);

    // Has to stay behind the creation of the last control, since a control added later would not
    // be in the dialog when it is processed.
    melix::integrateMelixObjects(this, pool);
}

CandidateFilterDialog::~CandidateFilterDialog() = default;
