#include "MelixWidgets/editordialog.h"

#include <MelixMain/resourcepool.h>

namespace melix {

EditorDialog::EditorDialog(ResourcePool *pool, QWidget *parent)
    : QDialog(parent)
    , m_pool(pool)
{
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::setReadCommand(const QString &path)
{
    m_readCommandPath = path;
}

void EditorDialog::setWriteCommand(const QString &path)
{
    m_writeCommandPath = path;
}

void EditorDialog::setStartCommand(const QString &path)
{
    m_startCommandPath = path;
}

void EditorDialog::setStopCommand(const QString &path)
{
    m_stopCommandPath = path;
}

void EditorDialog::setCanImportFile(bool can)
{
    m_canImportFile = can;
}

void EditorDialog::setCanExportFile(bool can)
{
    m_canExportFile = can;
}

bool EditorDialog::initialize(bool report)
{
    Q_UNUSED(report)
    return false;
}

} // namespace melix
