/*
 * Adapts the general boards window to PDH: it tells whether the controller has such a board and
 * supplies a PdhTabBuilder as content, whose closed signal it passes on.
 */
#include "Pdh/pdhwindow.h"

#include "Pdh/pdhtabbuilder.h"

#include <DeviceControlBuilder/systemmodel.h>

PdhWindow::PdhWindow(melix::ResourcePool *pool)
    : BoardsWindow(pool, 38, QStringLiteral("PDH"), QStringLiteral("PDHWindowShown"))
{
}

PdhWindow::~PdhWindow() = default;

QWidget *PdhWindow::createContent(const SystemModel &model)
{
    auto *content = new PdhTabBuilder(model, nullptr);
    connect(content, &PdhTabBuilder::closed, this, &PdhWindow::closed);
    return content;
}

bool PdhWindow::hasBoards(const SystemModel &model) const
{
    return model.controller().hasPdh();
}
