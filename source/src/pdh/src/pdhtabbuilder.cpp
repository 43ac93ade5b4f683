/*
 * Fills the PDH window with a row of unit panels and connects them to one shared selection
 * observer; each panel picks out what concerns its own unit.
 */
#include "Pdh/pdhtabbuilder.h"

#include "Pdh/pdhgroupbox.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QtGlobal>

PdhTabBuilder::PdhTabBuilder(const SystemModel &model, QWidget *parent)
    : TabBuilderBase(parent)
    , m_observer(melix::ResourcePool::instance(), model)
{
    QLayout *boxes = layout();
    // A widget takes one layout only, so an existing one is reused.
    if (!boxes)
        boxes = new QHBoxLayout(this);

    for (int unit : model.controller().pdhUnits()) {
        // PdhGroupBox matches selections to units 1 and 2 only.
        auto *box = new PdhGroupBox(qBound(1, unit, 2), nullptr);
        boxes->addWidget(box);
        box->installEventFilter(this);
        connect(&m_observer, &PdhSelectionObserver::laserPdhSelectionChanged, box,
                &PdhGroupBox::laserPdhSelectionChanged);
    }
    boxes->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Preferred));
}

PdhTabBuilder::~PdhTabBuilder() = default;
