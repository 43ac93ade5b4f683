#ifndef LASERCONFIGURATION_LASERCONFIGURATIONDIALOG_H
#define LASERCONFIGURATION_LASERCONFIGURATIONDIALOG_H

#include "LaserConfiguration/currentclipconfighandler.h"

#include <DeviceControlBuilder/lasermodel.h>

#include <QDialog>
#include <QPointer>

#include <memory>

namespace melix {
class NexalCommand;
class ResourcePool;
} // namespace melix

namespace Ui {
class LaserConfigurationDialog;
}

// "Laser Head Configuration": the limits and set points of one laser head
// from its data sheet (currents, voltage limit, polarity, set temperatures of
// the master, amplifier, fiber amplifier and the SHG and FHG stages). Only the
// sections the head's model has are shown. "Save" executes the head's save
// command and closes the dialog without waiting for the response. The widgets
// are bound to the device when the dialog is first shown.
//
// Without a pool nothing is hidden and "Save" does nothing; the current-clip
// rows still work through the process-wide pool.
class LaserConfigurationDialog : public QDialog
{
    Q_OBJECT
public:
    LaserConfigurationDialog(const LaserModel &laser, melix::ResourcePool *pool,
                             QWidget *parent = nullptr);
    ~LaserConfigurationDialog() override;

protected:
    // Emits closed; the close goes on (a shown dialog is rejected on the way,
    // which does not announce itself a second time).
    void closeEvent(QCloseEvent *event) override;
    // Binds the widget tree on the first show only.
    void showEvent(QShowEvent *event) override;

signals:
    // The dialog was closed or rejected, once per close (also after "Save").
    void closed();

public slots:
    // Emits closed, then rejects.
    void reject() override;

private slots:
    // Executes the save command, accepts and closes; nothing without it.
    void _saveButtonClicked();

private:
    // Hides the sections the head's model lacks, and the spacers beside them.
    void _hideMissingSections(const LaserModel &laser);

    QPointer<melix::ResourcePool> m_pool;
    QPointer<melix::NexalCommand> m_saveCommand;
    bool m_bound = false;
    CurrentClipConfigHandler m_masterClipHandler;
    CurrentClipConfigHandler m_amplifierClipHandler;
    std::unique_ptr<Ui::LaserConfigurationDialog> m_form;
    // Set while QDialog's close handling rejects the dialog.
    bool m_rejectingForClose = false;
};

#endif // LASERCONFIGURATION_LASERCONFIGURATIONDIALOG_H
