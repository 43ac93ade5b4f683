/*
 * Builds a row of fixed-width PFD boxes, one for each unit the controller lists, in the
 * controller's order. The constructor does all the work through createGroupBoxes, and Qt's parent
 * ownership keeps the boxes alive.
 */
#include "Pfd/pfdtabbuilder.h"

#include "Pfd/pfdgroupbox.h"

#include <DeviceControlBuilder/controllermodel.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/layoututils.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const int firstUnit = 1;
const int lastUnit = 4;
const int boxWidth = 320;

} // namespace

PfdTabBuilder::PfdTabBuilder(const SystemModel &model, QWidget *parent)
    : TabBuilderBase(parent)
{
    createGroupBoxes(model.controller());
}

PfdTabBuilder::~PfdTabBuilder() = default;

void PfdTabBuilder::createGroupBoxes(const ControllerModel &controller)
{
    // Given this as parent, the layout installs itself on the tab, so nothing else may set a
    // layout here.
    auto *columns = new QHBoxLayout(this);
    for (int unit : controller.pfdUnits()) {
        // The device has no board below 1 or above 4.
        if (unit < firstUnit || unit > lastUnit)
            continue;
        auto *box = new PfdGroupBox(unit, this);
        // Wider where its rows need more at the program's font.
        box->setFixedWidth(melix::groupBoxWidthHoldingContent(box, boxWidth));
        box->installEventFilter(this);
        auto *column = new QVBoxLayout();
        column->addWidget(box);
        // Keeps a short box at the top when a neighbouring column is taller.
        column->addStretch();
        columns->addLayout(column);
    }
    columns->addStretch();
}
