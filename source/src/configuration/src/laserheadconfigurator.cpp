/*
 * Keeps the configuration list of one laser head and runs the device procedures that load, save,
 * rename and apply configurations. A refresh empties the list and fills it from two sources: the
 * controller's reply to the list command, taken in by a signal handler, and the files of the
 * configured directory. A procedure first collects its steps in a StepList and gives up if a
 * device object is missing; run() then hands the complete list to a sequencer, which may go on
 * after the call has returned. While m_sequence is set, no second procedure starts.
 */
#include "Configuration/laserheadconfigurator.h"

#include "Configuration/laserconfigurationfiles.h"
#include "configurationmessagebox.h"

#include <Interactions/asyncsequencer.h>
#include <Interactions/commandexecinteraction.h>
#include <Interactions/nexalobjectinteraction.h>
#include <Interactions/parametersetinteraction.h>

#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QFileDialog>
#include <QListWidgetItem>
#include <QSettings>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace {

const QString IgnoredParametersLine =
    QStringLiteral("(Some parameters were ignored due to user level limitations.)");

// The units whose factory settings a head may have, in the order in which
// their steps run, and when a head has them (by its option flags).
struct FactoryUnit
{
    QString path;        // relative to the head
    QString retrieve;    // the command that takes the present settings as factory settings
    bool doubledStore;   // stored twice; the first store need not succeed
    // A function rather than a stored flag, because the table is shared by all configurators while
    // the answer depends on the head.
    std::function<bool(const LaserModel &)> present;
};

const std::vector<FactoryUnit> &factoryUnits()
{
    // Built on the first call and shared by both factory procedures, so a change of order here
    // changes the order of commands in both. OptionWyn alone is enough for the first unit, so a
    // head with that option gets the steps of "dl" as well as those of "wyn".
    static const std::vector<FactoryUnit> units = {
        {QStringLiteral("dl"), QStringLiteral("retrieve-now"), true,
         [](const LaserModel &laser) {
             return (laser.hasFeature(LaserModel::OptionDl | LaserModel::OptionDfb)
                     && laser.hasFeature(LaserModel::OptionStarredMaster))
                    || laser.hasFeature(LaserModel::OptionWyn);
         }},
        // The Wyn unit's command is called "retrieve", the others "retrieve-now".
        {QStringLiteral("wyn"), QStringLiteral("retrieve"), false,
         [](const LaserModel &laser) { return laser.hasFeature(LaserModel::OptionWyn); }},
        {QStringLiteral("amp"), QStringLiteral("retrieve-now"), true,
         [](const LaserModel &laser) {
             // Both options are needed; OptionTa alone gives no "amp" steps.
             return laser.hasFeature(LaserModel::OptionTa)
                    && laser.hasFeature(LaserModel::OptionTaStarred);
         }},
        {QStringLiteral("nlo:shg"), QStringLiteral("retrieve-now"), false,
         [](const LaserModel &laser) { return laser.hasFeature(LaserModel::OptionShg); }},
        {QStringLiteral("nlo:fhg"), QStringLiteral("retrieve-now"), false,
         [](const LaserModel &laser) { return laser.hasFeature(LaserModel::OptionFhg); }},
        {QStringLiteral("nlo:opo"), QStringLiteral("retrieve-now"), false,
         [](const LaserModel &laser) {
             return laser.hasFeature(LaserModel::OptionOpo | LaserModel::OptionVantrope);
         }},
        {QStringLiteral("hf-cavity"), QStringLiteral("retrieve-now"), false,
         [](const LaserModel &laser) { return laser.hasFeature(LaserModel::OptionHfc); }},
    };
    return units;
}

// The result may be null, and both places that use it test for that: without settings the
// directory reads as empty, and a newly chosen one is not stored.
QSettings *mainSettings()
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    return pool ? pool->mainSettings() : nullptr;
}

} // namespace

// The steps of a procedure while it is built. Steps that never reach a
// sequencer (a device object was missing, or the head is busy) are deleted
// with the list.
class LaserHeadConfigurator::StepList
{
public:
    StepList() = default;
    // The list owns raw pointers, so a copy would delete the same steps a second time.
    StepList(const StepList &) = delete;
    StepList &operator=(const StepList &) = delete;
    ~StepList() { qDeleteAll(m_steps); }

    // Appends a command step; false (nothing appended) without a command.
    bool command(melix::NexalCommand *command, QVariantList arguments = {},
                 CommandExecInteraction::InputProvider inputProvider = nullptr,
                 CommandExecInteraction::ResponseHandler responseHandler = nullptr,
                 CommandExecInteraction::ErrorTextProvider errorTextProvider = nullptr,
                 bool requireSuccess = true)
    {
        // The look-up functions return null after they have told the user. The false returned here
        // lets the caller simply leave, and the steps collected so far are deleted with the list.
        if (!command)
            return false;
        m_steps.append(new CommandExecInteraction(command, std::move(arguments),
                                                  std::move(inputProvider),
                                                  std::move(responseHandler),
                                                  std::move(errorTextProvider), requireSuccess));
        return true;
    }

    // Appends a parameter write; false without a parameter.
    bool write(melix::NexalParameter *parameter, const QVariant &value)
    {
        if (!parameter)
            return false;
        m_steps.append(new ParameterSetInteraction(parameter, value));
        return true;
    }

    // Passes ownership to the caller and leaves the list empty, so that the destructor does not
    // delete steps which a sequencer is working on.
    QList<NexalObjectInteraction *> take() { return std::exchange(m_steps, {}); }

private:
    // Kept in the order in which the steps are to run.
    QList<NexalObjectInteraction *> m_steps;
};

LaserHeadConfigurator::LaserHeadConfigurator(const LaserModel &laser, const ControllerModel &controller,
                                             bool multipleLasers, melix::AbstractSystem *system,
                                             QObject *parent)
    : QObject(parent)
    , m_laser(laser)
    , m_controller(controller)
    , m_system(system)
    , m_listItem(std::make_unique<QListWidgetItem>())
    , m_multipleLasers(multipleLasers)
{
    updateListItemText();
    // A null system is allowed: the directory's files are still listed, while a procedure that
    // needs a device object ends in lookUp() with a message.
    if (!system)
        return;

    // Without these objects the head goes without its product name or
    // without the controller's configurations; the directory still lists.
    auto *productName = static_cast<melix::NexalStringParameter *>(
        system->findNexalObject(m_laser.prefix() + QStringLiteral(":product-name"),
                                &melix::NexalStringParameter::staticMetaObject));
    if (productName) {
        // Connected before subscribe(), so that a value delivered during the subscription is not
        // missed.
        connect(productName, qOverload<QString>(&melix::NexalStringParameter::valueChanged), this,
                &LaserHeadConfigurator::_productNameParameterChanged);
        // Ends with this configurator.
        productName->subscribe(this, nullptr, 100, 0.0);
    }

    // Searched directly and not through lookUp(), so a missing command is accepted silently and
    // constructing a configurator shows no box.
    m_listCommand = static_cast<melix::NexalCommand *>(
        system->findNexalObject(m_laser.prefix() + QStringLiteral(":config:list"),
                                &melix::NexalCommand::staticMetaObject));
    if (m_listCommand)
        connect(m_listCommand.data(), &melix::NexalCommand::responseByReqId, this,
                &LaserHeadConfigurator::_configListCommandResponseByReqId);
}

LaserHeadConfigurator::~LaserHeadConfigurator() = default;

QList<const ConfigurationEntry *> LaserHeadConfigurator::configurations() const
{
    // The pointers lead into the list that refresh() clears. Copy an entry before doing anything
    // that may run the event loop, as the model does in setData().
    return m_configurations.entries();
}

const ConfigurationEntry *LaserHeadConfigurator::currentConfiguration() const
{
    return m_configurations.current();
}

void LaserHeadConfigurator::setOnlyThisProduct(bool onlyThisProduct)
{
    // Takes effect with the next refresh; entries already listed are not filtered again here.
    m_onlyThisProduct = onlyThisProduct;
}

void LaserHeadConfigurator::updateListItemText()
{
    // Laser number 2 without a known product reads "Laser 2: -".
    m_listItem->setText(QStringLiteral("Laser %1: %2")
                            .arg(m_laser.number())
                            .arg(m_productName.isEmpty() ? QStringLiteral("-") : m_productName));
}

// ---- the list ----

void LaserHeadConfigurator::refresh()
{
    // Clearing has its own pair of signals because the controller's reply may come much later. The
    // change must not stay open that long, as the model would remain in the middle of a reset.
    emit beginChange();
    m_configurations.clear();
    emit endChange();

    // The new id makes replies to earlier listings stale. With two refreshes in quick succession,
    // the reply to the first no longer matches m_listRequestId and is dropped, so the controller's
    // entries are not added twice.
    if (m_listCommand)
        m_listRequestId = m_listCommand->exec(QVariantList(), QByteArray(), nullptr);

    // Does not wait for the controller, so the files are listed even when the list command is
    // missing or fails.
    _configListAddFromConfigurationDirectory();
}

void LaserHeadConfigurator::_configListAddFromConfigurationDirectory()
{
    QSettings *settings = mainSettings();
    // Read again on each refresh, so a directory chosen through another configurator is taken up
    // too. An empty setting also replaces the old m_directory.
    m_directory = settings ? settings->value(ConfigurationDirectoryKey).toString() : QString();
    if (m_directory.isEmpty())
        return;
    // The entries keep the paths at which the scan found the files.
    const QList<ConfigurationEntry> files = scanConfigurationFiles(m_directory);
    // No change signals without entries, which spares the views a needless reset.
    if (files.isEmpty())
        return;
    emit beginChange();
    m_configurations.addEntries(files, m_productName, m_onlyThisProduct);
    emit endChange();
}

void LaserHeadConfigurator::_configListCommandResponseByReqId(QVariant response,
                                                              melix::NexalRequestError error,
                                                              NexalRequestId request_id)
{
    // Only the reply to the latest listing, and only a plain success.
    if (request_id != m_listRequestId || error.code() != 0 || !m_listCommand)
        return;
    // The controller prints the listing as the command's output; a listing
    // returned as the reply's string is taken as well.
    const QString listing = response.userType() == QMetaType::QString
                                ? response.toString()
                                : QString::fromUtf8(m_listCommand->responseOutput());
    // From now on a changed product name triggers a new listing.
    m_listReceived = true;
    emit beginChange();
    // Adds to the list instead of replacing it, since the directory's files may already be in it.
    m_configurations.addFromListing(listing, m_productName, m_onlyThisProduct);
    emit endChange();
}

void LaserHeadConfigurator::_productNameParameterChanged(QString value)
{
    // A repeated notification with the same name must not empty the list and query the controller
    // again.
    if (value == m_productName)
        return;
    // Stored before refresh(), which passes the name on when it adds entries.
    m_productName = value;
    // Which entry is current depends on the product.
    if (m_listReceived)
        refresh();
    updateListItemText();
}

void LaserHeadConfigurator::chooseDirectory()
{
    QFileDialog dialog(nullptr, QStringLiteral("Select config directory ..."));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setNameFilter(QStringLiteral("Laserconfigurations (*.laserconf)"));
    if (!m_directory.isEmpty())
        dialog.setDirectory(m_directory);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty() || selected.first().isEmpty())
        return;
    m_directory = selected.first();
    // Must come before refresh(), which reads the directory back from the settings and would
    // otherwise return to the previous one.
    if (QSettings *settings = mainSettings())
        settings->setValue(ConfigurationDirectoryKey, m_directory);
    refresh();
}

// ---- device objects ----

void LaserHeadConfigurator::reportMissingObject(const QString &path)
{
    showConfigurationMessageBox(
        QMessageBox::Critical, QStringLiteral("Oops"),
        QStringLiteral("Could not find object '%1'. Sorry, this should not have happened!").arg(path));
}

// Finds a device object by its full path, or tells the user and returns null. Null therefore means
// already reported, and callers leave without a second message. The cast relies on
// findNexalObject() respecting the meta object it is given, so T must be the type that is wanted.
template <typename T>
T *LaserHeadConfigurator::lookUp(const QString &path)
{
    T *object = m_system ? static_cast<T *>(m_system->findNexalObject(path, &T::staticMetaObject))
                         : nullptr;
    if (!object)
        reportMissingObject(path);
    return object;
}

// Puts the head's prefix in front: with a prefix of "laser1", the name "config:load" is looked up
// as "laser1:config:load".
melix::NexalCommand *LaserHeadConfigurator::laserCommand(const QString &relativeName)
{
    return lookUp<melix::NexalCommand>(m_laser.prefix() + QLatin1Char(':') + relativeName);
}

melix::NexalCommand *LaserHeadConfigurator::configCommand(const QString &name)
{
    return laserCommand(QStringLiteral("config:") + name);
}

melix::NexalStringParameter *LaserHeadConfigurator::configStringParameter(const QString &name)
{
    return lookUp<melix::NexalStringParameter>(m_laser.prefix() + QStringLiteral(":config:") + name);
}

// For commands outside the head, such as "io:save", whose path is used without the prefix.
melix::NexalCommand *LaserHeadConfigurator::absoluteCommand(const QString &path)
{
    return lookUp<melix::NexalCommand>(path);
}

// ---- running a procedure ----

bool LaserHeadConfigurator::startSequence(const QString &name, QList<NexalObjectInteraction *> steps,
                                          bool refreshWhenDone)
{
    // One procedure at a time, because the procedures share the head's "config:" objects and their
    // steps would mix there. After false the steps still belong to the caller, which has to delete
    // them.
    if (m_sequence) {
        showConfigurationMessageBox(QMessageBox::Warning, QStringLiteral("Waiting..."),
                                    QStringLiteral("Please wait for the already running tasks to "
                                                   "finish first"));
        return false;
    }
    // Created without a parent, so deleting this configurator does not take a running sequencer
    // with it.
    auto *sequencer = new AsyncSequencer(std::move(steps));
    m_sequence = sequencer;
    // Bound to this configurator, so Qt drops the connection when it is deleted. The name and the
    // flag are captured by value, as the caller's variables may be gone when the sequence ends.
    connect(sequencer, &AsyncSequencer::finished, this,
            [this, name, refreshWhenDone](bool successfully_finalized, const QString &messages) {
                sequenceFinished(name, refreshWhenDone, successfully_finalized, messages);
            });
    // Made after the handler, and bound to the sequencer alone: the sequencer
    // is released after its end also when this configurator is gone by then.
    connect(sequencer, &AsyncSequencer::finished, sequencer, &QObject::deleteLater);
    return true;
}

void LaserHeadConfigurator::sequenceFinished(const QString &name, bool refreshWhenDone,
                                             bool successfully_finalized, const QString &messages)
{
    // The head is free again; the sequencer deletes itself later.
    m_sequence = nullptr;
    // A failed procedure leaves the list as it was and shows no "Finished" box.
    if (!successfully_finalized)
        return;
    // Done before the box, which blocks until the user closes it; the list would stay outdated for
    // that long.
    if (refreshWhenDone)
        refresh();
    showConfigurationMessageBox(QMessageBox::Information, QStringLiteral("Finished"),
                                QStringLiteral("Successfully finished:\n\n'%1'%2").arg(name, messages));
}

void LaserHeadConfigurator::run(const QString &name, StepList &steps, bool refreshWhenDone)
{
    QList<NexalObjectInteraction *> list = steps.take();
    // startSequence() receives a copy of the pointer list, so after a refusal this one still names
    // every step. The StepList was emptied by take() and would no longer delete them.
    if (!startSequence(name, list, refreshWhenDone)) {
        qDeleteAll(list);
        return;
    }
    // The sequence may end inside start(); the sequencer is deleted later only.
    AsyncSequencer *sequencer = m_sequence;
    // Called through a local pointer because sequenceFinished() clears m_sequence when the
    // sequence ends within this call.
    sequencer->start();
}

QString LaserHeadConfigurator::ignoredParametersText(const QVariant &returnValue)
{
    // A reply of true adds no text. False gives the line about ignored parameters, and so does an
    // empty QVariant, which converts to false.
    return returnValue.toBool() ? QString() : IgnoredParametersLine;
}

// Adds the save commands of the head and of the controller's units, for procedures called with
// keep. Callers append them last, so that they run after the procedure's own steps. On false some
// saves may already be in the list, so the caller must abandon the whole procedure.
bool LaserHeadConfigurator::appendPersistSteps(StepList &steps)
{
    if (!steps.command(laserCommand(QStringLiteral("save"))))
        return false;
    // Looked up only with several lasers, since a failed look-up would end the whole procedure.
    if (m_multipleLasers && !steps.command(absoluteCommand(QStringLiteral("laser-common:scan:save"))))
        return false;
    if (!steps.command(absoluteCommand(QStringLiteral("io:save")))
        || !steps.command(absoluteCommand(QStringLiteral("display:save"))))
        return false;
    // One command for each unit number: units 1 and 2 give "pdh1:save" and "pdh2:save". The other
    // two groups work the same way.
    if (m_controller.hasPdh()) {
        for (int unit : m_controller.pdhUnits())
            if (!steps.command(absoluteCommand(QStringLiteral("pdh%1:save").arg(unit))))
                return false;
    }
    if (m_controller.hasZorf()) {
        for (int unit : m_controller.zorfUnits())
            if (!steps.command(absoluteCommand(QStringLiteral("zorf%1:save").arg(unit))))
                return false;
    }
    if (m_controller.hasPfd()) {
        for (int unit : m_controller.pfdUnits())
            if (!steps.command(absoluteCommand(QStringLiteral("pfd%1:save").arg(unit))))
                return false;
    }
    return true;
}

// ---- procedures ----

void LaserHeadConfigurator::load(const ConfigurationEntry &entry, bool keep)
{
    // A file entry is imported from its path, whereas other entries are loaded by their
    // identifier.
    if (entry.isFile()) {
        importAndApply(entry.filePath(), keep);
        return;
    }
    StepList steps;
    // The chain appends the steps in the order in which they will run and stops at the first
    // missing object. The user then sees one message instead of several, and nothing is sent to
    // the device. The other procedures are built the same way.
    if (!steps.command(configCommand(QStringLiteral("load")), {entry.identifier()})
        || !steps.command(configCommand(QStringLiteral("apply")), {}, nullptr, nullptr,
                          &LaserHeadConfigurator::ignoredParametersText)
        || (keep && !appendPersistSteps(steps)))
        return;
    run(QStringLiteral("Load"), steps, false);
}

void LaserHeadConfigurator::importAndApply(const QString &path, bool keep)
{
    StepList steps;
    // The step gets a function with its own copy of the path instead of the data, so it depends
    // neither on the entry nor on this configurator.
    if (!steps.command(configCommand(QStringLiteral("import")), {},
                       [path](CommandExecInteraction *) { return readImportFile(path); })
        || !steps.command(configCommand(QStringLiteral("apply")), {}, nullptr, nullptr,
                          &LaserHeadConfigurator::ignoredParametersText)
        || (keep && !appendPersistSteps(steps)))
        return;
    run(QStringLiteral("Import & Apply"), steps, false);
}

void LaserHeadConfigurator::save(const ConfigurationEntry &entry, const QString &caption, bool keep)
{
    if (entry.isFile()) {
        saveToFile(entry.filePath(), caption, keep);
        return;
    }
    StepList steps;
    // The caption is written after "retrieve" and before "save", so that the present settings are
    // stored under the new caption.
    if (!steps.command(configCommand(QStringLiteral("retrieve")))
        || !steps.write(configStringParameter(QStringLiteral("caption")), caption)
        || !steps.command(configCommand(QStringLiteral("save")), {entry.identifier()})
        || (keep && !appendPersistSteps(steps)))
        return;
    // The entry just saved may now differ from what the list shows, hence the refresh on success.
    run(QStringLiteral("Save"), steps, true);
}

void LaserHeadConfigurator::saveAs(const QString &caption, bool keep)
{
    // The empty path makes writeExportFile() ask for a file name once the export has arrived.
    saveToFile(QString(), caption, keep);
}

void LaserHeadConfigurator::saveToFile(const QString &path, const QString &caption, bool keep)
{
    // Taken now: the steps must not depend on this configurator, which may be
    // gone before the export arrives.
    const ExportTarget target{path, caption, m_directory};
    StepList steps;
    if (!steps.command(configCommand(QStringLiteral("retrieve")))
        || !steps.write(configStringParameter(QStringLiteral("caption")), caption)
        || !steps.command(configCommand(QStringLiteral("export")), {}, nullptr,
                          [target](QByteArray output, CommandExecInteraction *) {
                              // A cancelled dialog or a failed write is passed on to the step as
                              // false.
                              return writeExportFile(target, output);
                          })
        || (keep && !appendPersistSteps(steps)))
        return;
    run(QStringLiteral("Save"), steps, true);
}

// Renames an entry by a round trip through the controller: its contents are brought in, the
// caption is written there, and the result goes back to the same file or identifier. False is
// returned only for a caption that isValidCaption() refuses. True does not promise a change,
// because a missing object or a busy head also ends in true, after a box has told the user.
bool LaserHeadConfigurator::setCaption(const ConfigurationEntry &entry, const QString &caption)
{
    if (!isValidCaption(caption.toStdString())) {
        showConfigurationMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                    QStringLiteral("Invalid characters in caption"));
        return false;
    }

    // Unlike load() and importAndApply(), neither branch has an "apply" step, as only the stored
    // configuration is to change.
    StepList steps;
    if (entry.isFile()) {
        // Copied out of the entry, since the functions below may run when the entry no longer
        // exists.
        const QString path = entry.filePath();
        const ExportTarget target{path, caption, m_directory};
        if (!steps.command(configCommand(QStringLiteral("import")), {},
                           [path](CommandExecInteraction *) { return readImportFile(path); })
            || !steps.write(configStringParameter(QStringLiteral("caption")), caption)
            || !steps.command(configCommand(QStringLiteral("export")), {}, nullptr,
                              [target](QByteArray output, CommandExecInteraction *) {
                                  return writeExportFile(target, output);
                              }))
            return true;
        run(QStringLiteral("Changed caption (Import & Export)"), steps, true);
        return true;
    }

    const QString identifier = entry.identifier();
    // Loading and saving use the same identifier, so the entry is replaced and no second one is
    // created.
    if (!steps.command(configCommand(QStringLiteral("load")), {identifier})
        || !steps.write(configStringParameter(QStringLiteral("caption")), caption)
        || !steps.command(configCommand(QStringLiteral("save")), {identifier}))
        return true;
    run(QStringLiteral("Changed caption (Load & Save)"), steps, true);
    return true;
}

void LaserHeadConfigurator::applyFactorySettings()
{
    StepList steps;
    for (const FactoryUnit &unit : factoryUnits()) {
        // Units that the head lacks are skipped before the look-up, which would otherwise report
        // their missing objects and end the procedure.
        if (unit.present(m_laser)
            && !steps.command(laserCommand(unit.path + QStringLiteral(":factory-settings:apply"))))
            return;
    }
    run(QStringLiteral("Apply Factory Settings"), steps, false);
}

void LaserHeadConfigurator::retrieveAndStoreFactorySettings()
{
    // No is both the default and the escape button, so only a deliberate Yes goes on.
    const QMessageBox::StandardButton answer = showConfigurationMessageBox(
        QMessageBox::Warning, QStringLiteral("Warranty affected"),
        QStringLiteral("Storing new factory settings may affect your warranty. Do you wish to "
                       "proceed anyway?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    StepList steps;
    // Two passes, so that all units have taken over their present settings before the first one is
    // stored. A head with only "nlo:shg" and "nlo:fhg" gets four steps: retrieve-now for shg,
    // retrieve-now for fhg, store for shg, store for fhg.
    for (const FactoryUnit &unit : factoryUnits()) {
        if (unit.present(m_laser)
            && !steps.command(
                laserCommand(unit.path + QStringLiteral(":factory-settings:") + unit.retrieve)))
            return;
    }
    for (const FactoryUnit &unit : factoryUnits()) {
        if (!unit.present(m_laser))
            continue;
        const QString store = unit.path + QStringLiteral(":store");
        // The false at the end is requireSuccess, so a failure of this first store does not count
        // and the second store below decides. A "dl" unit thus gives two "dl:store" steps in a
        // row, a "wyn" unit just one.
        if (unit.doubledStore
            && !steps.command(laserCommand(store), {}, nullptr, nullptr, nullptr, false))
            return;
        if (!steps.command(laserCommand(store)))
            return;
    }
    run(QStringLiteral("Retrieve & Store Factory Settings"), steps, false);
}
