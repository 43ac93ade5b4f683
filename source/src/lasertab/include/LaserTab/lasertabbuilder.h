#ifndef LASERTAB_LASERTABBUILDER_H
#define LASERTAB_LASERTABBUILDER_H

#include "LaserTab/amplifiercurrentcliphandler.h"
#include "LaserTab/currentcliphandler.h"

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/scanshapeentry.h>
#include <DeviceControlBuilder/tabbuilderbase.h>

#include <QList>
#include <QString>

#include <memory>

class ControllerModel;
class QComboBox;
class QGroupBox;
class QWidget;

namespace melix {
class NexalBoolParameter;
} // namespace melix

namespace Ui {
class MasterCc;
} // namespace Ui

// The "Laser" page of a laser head: the group boxes with which the user
// operates the head's own hardware, in two columns decided once from the
// head's model and the controller's model. It prefixes the boxes' relative
// names but binds nothing itself; its host integrates the finished tab.
//
// Left column: the UV pump laser and UV TC boxes (DPSS, internal view); the
// "uv" operation and UV information boxes (DPSS, reduced view); the
// "orvalin" operation and Orvalin information boxes (Orvalin fitting
// active); otherwise the master current, temperature, piezo and modulator
// boxes, the OPO TC boxes, the Wyn motor panel, the master scan panel and the
// motor scan panel as the head's options ask. Right column (empty in the two
// operation-box cases): the amplifier current, TC and power-limit boxes, the
// fiber-amplifier box or the scan control panel, then the single-mode control
// and wide-scan panels.
class LaserTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    // lockOutputsA: the output channels for the scan panel; wynList: the
    // wavelength and temperature channels for the wide-scan panel;
    // lockInputs: the signal inputs of every "ARC Signal Input" list box.
    LaserTabBuilder(const LaserModel &laser, const ControllerModel &controller,
                    const QList<ChannelEntry> &lockOutputsA, const QList<ChannelEntry> &wynList,
                    const QList<ChannelEntry> &lockInputs, const QList<ScanShapeEntry> &scanShapes,
                    QWidget *parent = nullptr);
    ~LaserTabBuilder() override;

private:
    void buildGroupBoxes(const LaserModel &laser, const ControllerModel &controller,
                         const QList<ChannelEntry> &lockOutputsA,
                         const QList<ChannelEntry> &wynList, const QList<ChannelEntry> &lockInputs,
                         const QList<ScanShapeEntry> &scanShapes);

    QGroupBox *createMasterCcBox(const LaserModel &laser, const QList<ChannelEntry> &lockInputs);
    QGroupBox *createArcEnabledTcBox(const QString &devicePath, const QString &title,
                                     const QList<ChannelEntry> &lockInputs);
    QGroupBox *createGenericTcBox(const QString &devicePath, const QString &title);
    QGroupBox *createMasterPcBox(const LaserModel &laser, const QList<ChannelEntry> &lockInputs);
    QGroupBox *createMasterEomBox(const LaserModel &laser, const QList<ChannelEntry> &lockInputs);
    void setupFeedForwardSelector(const LaserModel &laser);
    void applyFeedForwardDirection(int index);
    // Keeps the selector on the direction the device has active while the
    // two feed forwards differ.
    void applyFeedForwardConsistency();

    QGroupBox *createAmpCcBox(const LaserModel &laser, const QList<ChannelEntry> &lockInputs);
    QGroupBox *createAmpPowerLimitsBox(const LaserModel &laser);
    QGroupBox *createFiberAmpBox(const LaserModel &laser);
    QGroupBox *createOperationControlBox(const QString &subtree);
    QGroupBox *createUvPumpLaserBox(const LaserModel &laser);
    QGroupBox *createUvInfoBox();
    QGroupBox *createOrvalinInfoBox(const LaserModel &laser);

    void updatePerformOptimizationEnabled(QWidget *widget);
    static void updateLaserOnEnabled(QWidget *widget);

    // "None" (-3), then one item per entry with its channel id as data.
    static void fillArcSignalInputComboBox(QComboBox *comboBox,
                                           const QList<ChannelEntry> &lockInputs);

    int m_lastOperationStatus = 0;
    int m_lastOperationError = 0;
    LaserModel m_laserModel;
    CurrentClipHandler m_currentClipHandler;
    AmplifierCurrentClipHandler m_amplifierClipHandler;
    std::unique_ptr<Ui::MasterCc> m_masterCcForm;
    melix::NexalBoolParameter *m_ccFeedForwardParameter = nullptr;
    melix::NexalBoolParameter *m_pcFeedForwardParameter = nullptr;
    melix::NexalBoolParameter *m_amplifierFreeRunParameter = nullptr;
};

#endif // LASERTAB_LASERTABBUILDER_H
