/*
 * Gates a dialog widget's setup: setup() runs _setup() only after canSetup() agrees and returns
 * its result; both steps here succeed without doing any work.
 */
#include "MelixGui/basedialogwidget.h"

#include <MelixMain/resourcepool.h>

namespace melix {

BaseDialogWidget::BaseDialogWidget(ResourcePool *pool, QWidget *parent)
    : QWidget(parent, Qt::WindowFlags())
    , pool(pool)
{
}

BaseDialogWidget::~BaseDialogWidget() = default;

bool BaseDialogWidget::setup(bool report)
{
    if (!canSetup(report))
        return false;
    return _setup();
}

bool BaseDialogWidget::canSetup(bool)
{
    return true;
}

bool BaseDialogWidget::_setup()
{
    return true;
}

} // namespace melix
