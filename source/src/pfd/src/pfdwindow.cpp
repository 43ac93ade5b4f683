/*
 * Supplies BoardsWindow with the PFD content widget and with the test for PFD boards, and ties the
 * content's closed and shown signals to the window.
 */
#include "Pfd/pfdwindow.h"

#include "Pfd/pfdtabbuilder.h"

#include <DeviceControlBuilder/systemmodel.h>

PfdWindow::PfdWindow(melix::ResourcePool *pool)
    : BoardsWindow(pool, 39, QStringLiteral("PFD"), QStringLiteral("PFDWindowShown"))
{
}

PfdWindow::~PfdWindow() = default;

QWidget *PfdWindow::createContent(const SystemModel &model)
{
    // Has no parent yet, so ownership passes to the caller.
    auto *content = new PfdTabBuilder(model, nullptr);
    connect(content, &PfdTabBuilder::closed, this, &PfdWindow::closed);
    connect(content, &PfdTabBuilder::shown, this, &PfdWindow::shown);
    return content;
}

bool PfdWindow::hasBoards(const SystemModel &model) const
{
    return model.controller().hasPfd();
}
