#include "LockWizard/lockwizard.h"

LockWizard::LockWizard(const SystemModel &model, melix::NexalSystem *system, LaserIndex laser,
                       QWidget *parent)
    : QDialog(parent)
{
    Q_UNUSED(model)
    Q_UNUSED(system)
    Q_UNUSED(laser)
}

LockWizard::~LockWizard() = default;
