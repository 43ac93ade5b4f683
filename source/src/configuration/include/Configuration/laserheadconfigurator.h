#ifndef CONFIGURATION_LASERHEADCONFIGURATOR_H
#define CONFIGURATION_LASERHEADCONFIGURATOR_H

#include "Configuration/configurationentry.h"
#include "Configuration/configurationlist.h"

#include <DeviceControlBuilder/controllermodel.h>
#include <Interactions/asyncsequencer.h>
#include <DeviceControlBuilder/lasermodel.h>

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class NexalObjectInteraction;
class QListWidgetItem;

namespace melix {
class AbstractSystem;
class NexalStringParameter;
} // namespace melix

// The configuration work on one laser head of the connected controller: the
// list of its configurations (those the controller holds, from the reply of
// "laser<N>:config:list", and the "*.laserconf" files of the configuration
// directory), and the procedures that load, save, rename, import and export
// them and apply or store the head's factory settings.
//
// Every procedure is a list of device steps run by one AsyncSequencer; one
// procedure runs at a time per laser head (a second one is refused with the
// "Waiting..." box), heads are independent of each other. A procedure that
// ends successfully is reported in the "Finished" box; one that stops shows
// nothing here, the failed request reaches the user through the program's
// display of failed device requests.
//
// Where a procedure acts on a file, the file is the one the directory scan
// found for that entry (ConfigurationEntry::filePath()). A configuration that
// the controller lists is always handed back to the controller, whatever its
// identifier looks like.
//
// The configurator owns its list item and its entries, not a running
// sequencer: a sequence outlives a configurator that is destroyed meanwhile,
// runs to its end without any message and is then released.
class LaserHeadConfigurator : public QObject
{
    Q_OBJECT
public:
    LaserHeadConfigurator(const LaserModel &laser, const ControllerModel &controller,
                          bool multipleLasers, melix::AbstractSystem *system,
                          QObject *parent = nullptr);
    ~LaserHeadConfigurator() override;

    // The item the configuration manager lists the head with: "Laser <N>: -"
    // until the product name is known, then "Laser <N>: <product name>".
    QListWidgetItem *listItem() const { return m_listItem.get(); }

    // The listed configurations and the current one among them (null when
    // none is current). The pointers stay valid until the list changes.
    QList<const ConfigurationEntry *> configurations() const;
    const ConfigurationEntry *currentConfiguration() const;

    const LaserModel &laser() const { return m_laser; }
    QString productName() const { return m_productName; }
    bool onlyThisProduct() const { return m_onlyThisProduct; }
    // Whether the head's configurations were listed by the controller once.
    bool listReceived() const { return m_listReceived; }
    // The running sequence; null while the head is idle.
    AsyncSequencer *sequence() const { return m_sequence; }

    // Lists only configurations of this head's product from the next
    // refresh() on.
    void setOnlyThisProduct(bool onlyThisProduct);
    // Rebuilds the list: the directory's files at once, the controller's
    // configurations when its reply arrives. Of overlapping refreshes only the
    // last one's reply is listed.
    void refresh();

    // The configuration directory as last read from or written to the main
    // settings.
    QString directory() const { return m_directory; }
    // Lets the user pick the configuration directory; stores it and refreshes.
    void chooseDirectory();

    // Sets up a sequencer over the steps unless a procedure runs on this head
    // already (then the "Waiting..." box, false). On true the caller starts
    // sequence(); on false the steps are still the caller's.
    bool startSequence(const QString &name, QList<NexalObjectInteraction *> steps,
                       bool refreshWhenDone);

    // Device objects of this head ("laser<N>:" + relativeName), of its
    // configurations ("laser<N>:config:" + name) and of the controller
    // (path from the root). When there is none, the "Oops" box names the path
    // and the result is null.
    melix::NexalCommand *laserCommand(const QString &relativeName);
    melix::NexalCommand *configCommand(const QString &name);
    melix::NexalStringParameter *configStringParameter(const QString &name);
    melix::NexalCommand *absoluteCommand(const QString &path);

    // ---- procedures ----
    // keep: make the applied or retrieved configuration survive a restart of
    // the controller (the "persist" steps).
    //
    // Loads and applies a configuration: one of the controller ("Load"), or a
    // file, which is imported ("Import & Apply").
    void load(const ConfigurationEntry &entry, bool keep);
    // Saves the head's present settings with the caption over a configuration
    // of the controller, or over a file (without asking for the file).
    void save(const ConfigurationEntry &entry, const QString &caption, bool keep);
    // Saves the head's present settings to a new file the user picks.
    void saveAs(const QString &caption, bool keep);
    // Gives a configuration a new caption. False (after the "Error" box) when
    // the caption has characters that are not allowed; true otherwise, also
    // when the procedure could not start because another one runs.
    bool setCaption(const ConfigurationEntry &entry, const QString &caption);
    // Applies the factory settings of every unit the head has.
    void applyFactorySettings();
    // After the user confirms that the warranty may be affected: retrieves
    // the present settings of every unit as its new factory settings and
    // stores them.
    void retrieveAndStoreFactorySettings();

    // The error text of a "config:apply" step: empty when the controller
    // applied every parameter (the result converts to true), otherwise the
    // line that some parameters were ignored for the user level.
    static QString ignoredParametersText(const QVariant &returnValue);

signals:
    // Around every change of the configuration list.
    void beginChange();
    void endChange();

protected slots:
    void _productNameParameterChanged(QString value);
    void _configListCommandResponseByReqId(QVariant response, melix::NexalRequestError error,
                                           NexalRequestId request_id);
    // Reads the directory setting and adds the directory's files to the list
    // (the directory part of refresh(), without clearing).
    void _configListAddFromConfigurationDirectory();

private:
    class StepList;

    // Shows the "Oops" box for a device object that is missing.
    static void reportMissingObject(const QString &path);
    template <typename T>
    T *lookUp(const QString &path);

    // Appends the steps that keep the configuration after a restart.
    bool appendPersistSteps(StepList &steps);
    // The procedures that work on a file.
    void importAndApply(const QString &path, bool keep);
    void saveToFile(const QString &path, const QString &caption, bool keep);
    // Hands the steps to startSequence and starts the sequence.
    void run(const QString &name, StepList &steps, bool refreshWhenDone);
    void sequenceFinished(const QString &name, bool refreshWhenDone, bool successfully_finalized,
                          const QString &messages);
    void updateListItemText();

    QString m_directory;
    LaserModel m_laser;
    ControllerModel m_controller;
    QPointer<melix::AbstractSystem> m_system;
    std::unique_ptr<QListWidgetItem> m_listItem;
    ConfigurationList m_configurations;
    bool m_onlyThisProduct = false;
    QString m_productName;
    bool m_listReceived = false;
    QPointer<AsyncSequencer> m_sequence;
    bool m_multipleLasers;
    QPointer<melix::NexalCommand> m_listCommand;
    NexalRequestId m_listRequestId = 0;
};

#endif // CONFIGURATION_LASERHEADCONFIGURATOR_H
