#ifndef CONFIGURATION_TESTS_CONFIGURATIONDEVICETEST_H
#define CONFIGURATION_TESTS_CONFIGURATIONDEVICETEST_H

// A fixture for the configurator, its model and the configuration manager:
// the shared product device (the controller's system built from the compiled-in
// product description, system 0 of a real resource pool, the scripted
// controller serving the same description on loopback) with the pool's main
// settings in a temporary folder and the controller's user level chosen per
// fixture. Beside it a helper that answers every message box,
// file dialog and input dialog the code under test opens, and records them.

#include "melixtest/boxanswerer.h"
#include "melixtest/commandrequests.h"
#include "melixtest/eventloop.h"
#include "melixtest/productdevice.h"

#include <Configuration/laserconfigurationfiles.h>
#include <Configuration/laserheadconfigurator.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceDescription/devicedescription.h>
#include <Interactions/asyncsequencer.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/scriptedcontroller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace configurationtest {

using melixtest::waitFor;

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The text of a configuration file as the controller exports it.
inline QByteArray exportText(const QByteArray &product, const QByteArray &date, const QByteArray &caption)
{
    return "[general]\nformat=3\n\n[description]\nproduct-name=" + product + "\ndate=" + date
           + "\ncaption=" + caption + "\n\n[laser1:dl:cc]\ncurrent-set=85.5\n";
}

// Answers every modal dialog from a zero-delay timer while it lives:
// message boxes as the shared box answerer does, file and input dialogs with
// the handlers set (rejected without one). Each dialog met is recorded.
class DialogAnswerer : public melixtest::BoxAnswerer
{
public:
    std::function<void(QFileDialog *)> fileDialog;
    std::function<void(QInputDialog *)> inputDialog;

    int fileDialogs = 0;
    int inputDialogs = 0;

    // Accepts a file dialog with the file (a save-file dialog) or folder.
    static std::function<void(QFileDialog *)> choose(const QString &path)
    {
        return [path](QFileDialog *dialog) {
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept() checks the name
        };
    }
    // Accepts an input dialog with the text.
    static std::function<void(QInputDialog *)> enter(const QString &text)
    {
        return [text](QInputDialog *dialog) {
            dialog->setTextValue(text);
            dialog->accept();
        };
    }

    QString lastFileDialogTitle;
    QStringList lastFileDialogFilters;
    QStringList lastFileDialogSelection;
    QFileDialog::FileMode lastFileDialogMode = QFileDialog::AnyFile;
    QString lastInputTitle;
    QString lastInputLabel;
    QString lastInputProposal;

protected:
    // Other modal widgets are left alone.
    void answerOtherDialog(QWidget *widget) override
    {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
            ++fileDialogs;
            lastFileDialogTitle = dialog->windowTitle();
            lastFileDialogFilters = dialog->nameFilters();
            lastFileDialogSelection = dialog->selectedFiles();
            lastFileDialogMode = dialog->fileMode();
            if (fileDialog)
                fileDialog(dialog);
            else
                dialog->reject();
            return;
        }
        if (auto *dialog = qobject_cast<QInputDialog *>(widget)) {
            ++inputDialogs;
            lastInputTitle = dialog->windowTitle();
            lastInputLabel = dialog->labelText();
            lastInputProposal = dialog->textValue();
            if (inputDialog)
                inputDialog(dialog);
            else
                dialog->reject();
            return;
        }
    }
};

class ConfigurationDeviceTest : public melixtest::ProductDevice
{
protected:
    // The user level of the controller's connections; tests that store
    // factory settings need the service level.
    virtual int initialUserLevel() const { return 3; }

    testpeer::ControllerOptions controllerOptions() const override
    {
        testpeer::ControllerOptions options;
        options.initialUserLevel = initialUserLevel();
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("main.ini")),
                                               QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("configurations")));
        configurationDirectory = QFileInfo(folder.filePath(QStringLiteral("configurations"))).absoluteFilePath();
    }

    void TearDown() override
    {
        // Boxes and deletions the last steps queued run before the system goes.
        EXPECT_TRUE(melixtest::queuedEventsDelivered());
        ProductDevice::TearDown();
        settings.reset();
    }

    void useConfigurationDirectory() { settings->setValue(ConfigurationDirectoryKey, configurationDirectory); }
    QString configurationFile(const QString &name) const
    {
        return QDir(configurationDirectory).filePath(name);
    }

    static SystemModel systemModel(const QString &text) { return SystemModel(text, {}, 3); }

    // A configurator of the head with that number in the model.
    std::unique_ptr<LaserHeadConfigurator> configurator(const SystemModel &model, uint laser)
    {
        return std::make_unique<LaserHeadConfigurator>(model.lasers().value(laser), model.controller(),
                                                       model.lasers().size() > 1, system.get());
    }

    // The entry with that identifier (and origin), copied; an entry with
    // that identifier must be listed.
    static ConfigurationEntry entryOf(const LaserHeadConfigurator &configurator, const QString &identifier,
                                      bool file)
    {
        for (const ConfigurationEntry *entry : configurator.configurations())
            if (entry->identifier() == identifier && entry->isFile() == file)
                return *entry;
        ADD_FAILURE() << "no entry " << identifier.toStdString();
        return ConfigurationEntry();
    }

    static QStringList identifiers(const LaserHeadConfigurator &configurator)
    {
        QStringList result;
        for (const ConfigurationEntry *entry : configurator.configurations())
            result.append(entry->identifier());
        return result;
    }

    // Refreshes and waits until the controller's listing has arrived.
    void refreshAndWait(LaserHeadConfigurator &configurator, const QString &identifierFromController)
    {
        configurator.refresh();
        ASSERT_TRUE(waitFor([&] { return identifiers(configurator).contains(identifierFromController); }));
    }

    // Waits until no procedure runs on the head any more, and the boxes and
    // requests its end brings have come.
    bool waitUntilIdle(const LaserHeadConfigurator &configurator)
    {
        return waitFor([&] { return configurator.sequence() == nullptr; }) && melixtest::roundTrip(*system);
    }

    // The requests the controller received on its command line from the
    // `from`-th on, shortened: "laser1:config:load" for an execution,
    // "set laser1:config:caption <value>" for a write. Reads, subscriptions
    // and listings ("config:list") are left out.
    std::vector<std::string> requests(std::size_t from = 0) const
    {
        std::vector<std::string> all;
        const std::string text = peer->received(testpeer::Line::Command);
        for (const melixtest::CommandRequest &request : melixtest::commandRequests(text)) {
            const std::string &path = request.path;
            if (!request.write && path.size() >= 12 && path.compare(path.size() - 12, 12, ":config:list") == 0)
                continue;
            all.push_back(request.shortened());
        }
        return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
    }

    QTemporaryDir folder;
    QString configurationDirectory;
    std::unique_ptr<QSettings> settings;
};

} // namespace configurationtest

#endif // CONFIGURATION_TESTS_CONFIGURATIONDEVICETEST_H
