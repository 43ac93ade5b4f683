/*
 * Shows a laser head's configuration form and stores the settings through the head's save command.
 * The constructor builds the form, hides the sections the model lacks, prefixes the parameter
 * names and hands the clip widgets to their handlers. The first show then binds the widgets to the
 * pool's objects, so the names must be final by then. A completed save, a rejection and a closed
 * window each end in the closed() signal, with m_rejectingForClose keeping one close from sending
 * it twice.
 */
#include "LaserConfiguration/laserconfigurationdialog.h"

#include "laserconfigurationdialogform.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Takes the spacer out of the layout and deletes it; the pointer becomes null.
void dropSpacer(QLayout *layout, QSpacerItem *&spacer)
{
    if (!spacer)
        return;
    // removeItem gives ownership back without deleting, so the delete has to come second; the
    // other order would leave the layout holding a dangling item.
    layout->removeItem(spacer);
    delete spacer;
    spacer = nullptr;
}

} // namespace

LaserConfigurationDialog::LaserConfigurationDialog(const LaserModel &laser,
                                                   melix::ResourcePool *pool, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::LaserConfigurationDialog>())
{
    Ui::LaserConfigurationDialog &form = *m_form;
    form.setupUi(this);
    m_pool = pool;

    for (QWidget *section :
         {form._MasterConfigWidget, form._AmplifierConfigWidget, form._ShgConfigWidget,
          form._ShgCavityConfigWidget, form._FhgConfigWidget, form._FhgCavityConfigWidget,
          form._FiberAmplifierConfigWidget})
        melix::setStyleSheetRole(section, melix::StyleSheetRole::TransparentWidget);

    // Without a pool no save command is looked up and no section is hidden.
    if (m_pool) {
        m_saveCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(
            m_pool->systemOrFail(0), laser.prefix() + QStringLiteral(":save"));
        _hideMissingSections(laser);
    }

    auto *save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    // ApplyRole makes the box emit neither accepted() nor rejected(), so the click is connected
    // directly.
    form.buttonBox->addButton(save, QDialogButtonBox::ApplyRole);
    form.buttonBox->setOrientation(Qt::Horizontal);
    connect(save, &QPushButton::clicked, this, &LaserConfigurationDialog::_saveButtonClicked);

    // Needs the widgets from setupUi, and must come before the clip handlers' setup and the first
    // show.
    prefixConnectionSpecificationNames(this, laser.prefix());

    m_masterClipHandler.setup(form.dl_current_clip_label, form.dl_current_clip_spinbox,
                              form.dl_current_clip_tuning_spinbox,
                              form.dl_use_current_clip_tuning_label,
                              form.dl_use_current_clip_tuning_checkbox);
    m_amplifierClipHandler.setup(form.amp_current_clip_label, form.amp_current_clip_spinbox,
                                 form.amp_current_clip_tuning_spinbox,
                                 form.amp_use_current_clip_tuning_label,
                                 form.amp_use_current_clip_tuning_checkbox);
}

// Defined here because unique_ptr needs the complete form type to delete it.
LaserConfigurationDialog::~LaserConfigurationDialog() = default;

void LaserConfigurationDialog::_hideMissingSections(const LaserModel &laser)
{
    Ui::LaserConfigurationDialog &form = *m_form;
    const bool master = laser.hasFeature(LaserModel::OptionDl | LaserModel::OptionDfb);
    const bool amplifier = laser.hasFeature(LaserModel::OptionTa);
    const bool fiberAmplifier = laser.hasFeature(LaserModel::OptionFa);
    const bool shg = laser.hasFeature(LaserModel::OptionShg);
    const bool shgCavity = laser.hasFeature(LaserModel::OptionShgtc);
    const bool fhg = laser.hasFeature(LaserModel::OptionFhg);
    const bool fhgCavity = false;

    form._MasterConfigWidget->setVisible(master);
    form._AmplifierConfigWidget->setVisible(amplifier);
    form._FiberAmplifierConfigWidget->setVisible(fiberAmplifier);
    form._ShgConfigWidget->setVisible(shg);
    form._ShgCavityConfigWidget->setVisible(shgCavity);
    form._FhgConfigWidget->setVisible(fhg);
    form._FhgCavityConfigWidget->setVisible(fhgCavity);

    // Hidden sections take no room but spacers do. A head with master, amplifier and SHG crystal
    // alone keeps the first two spacers and loses the other three.
    QLayout *column = form._MainLayout;
    if (!master || (!amplifier && !fiberAmplifier))
        dropSpacer(column, form.spacerAfterMaster);
    if (!amplifier || !shg)
        dropSpacer(column, form.spacerAfterFiberAmplifier);
    if (!shg || !shgCavity)
        dropSpacer(column, form.spacerAfterShg);
    if (!shg || !fhg)
        dropSpacer(column, form.spacerAfterShgCavity);
    if (!fhg || !fhgCavity)
        dropSpacer(column, form.spacerAfterFhg);
}

void LaserConfigurationDialog::_saveButtonClicked()
{
    if (!m_saveCommand)
        return;
    m_saveCommand->exec(QVariant(), QByteArray(), this);
    // done() hides the dialog and records Accepted before close() delivers the close event.
    // QDialog::closeEvent rejects a visible dialog, so closing first would end in Rejected.
    done(QDialog::Accepted);
    close();
}

void LaserConfigurationDialog::reject()
{
    // Escape arrives here without a close event, so closed() is sent here unless closeEvent has
    // already done so.
    if (!m_rejectingForClose)
        emit closed();
    QDialog::reject();
}

void LaserConfigurationDialog::closeEvent(QCloseEvent *event)
{
    // A slot on closed() may delete the dialog, hence the check after each step that can run
    // foreign slots.
    QPointer<LaserConfigurationDialog> alive(this);
    emit closed();
    if (!alive)
        return;
    m_rejectingForClose = true;
    QDialog::closeEvent(event);
    if (alive)
        m_rejectingForClose = false;
}

void LaserConfigurationDialog::showEvent(QShowEvent *event)
{
    if (!m_bound) {
        // Set before the call, so that a nested show event cannot bind the widgets twice.
        m_bound = true;
        melix::integrateMelixObjects(this, m_pool.data());
    }
    QDialog::showEvent(event);
}
