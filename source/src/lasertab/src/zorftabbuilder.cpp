/*
 * Builds a tab with one fixed-width box per unit reported by the system model, side by side; with
 * units 1, 3 and 5 it shows two, as 5 exceeds maxZorfUnit.
 */
#include "LaserTab/zorftabbuilder.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <Zorf/zorfgroupbox.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The highest unit number the program offers a panel for.
const int maxZorfUnit = 4;
const int zorfBoxWidth = 320;

} // namespace

ZorfTabBuilder::ZorfTabBuilder(const SystemModel &model, QWidget *parent)
    : TabBuilderBase(parent)
{
    const QList<int> units = model.controller().zorfUnits();

    auto *columns = new QHBoxLayout(this);
    for (int unit : units) {
        if (unit > maxZorfUnit)
            continue;
        auto *box = new ZorfGroupBox(unit, this);
        box->setFixedWidth(zorfBoxWidth);
        // Lets this object's eventFilter see the box's events before the box does.
        box->installEventFilter(this);

        auto *column = new QVBoxLayout();
        column->addWidget(box);
        column->addStretch();
        columns->addLayout(column);
    }
    // Takes the spare width, so the columns stay on the left.
    columns->addStretch();
}
