#ifndef CONFIGURATION_TESTS_CONFIGURATIONDEVICETEST_H
#define CONFIGURATION_TESTS_CONFIGURATIONDEVICETEST_H

// A fixture for the configurator, its model and the configuration manager:
// the shared product device (the controller's system built from the compiled-in
// product description, system 0 of a real resource pool, the scripted
// controller serving the same description on loopback) with the pool's main
// settings in a temporary folder and the controller's user level chosen per
// fixture. Beside it a helper that answers every message box,
// file dialog and input dialog the code under test opens, and records them.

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

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets posted events and zero timers run for a while, for checks that
// something does NOT happen.
inline void settle(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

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
// message boxes with the button given for their title (Ok, else the escape
// button), file and input dialogs with the handlers set (rejected without
// one). Each dialog met is recorded.
class DialogAnswerer
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        bool plainText;
        bool hasParent;
    };

    DialogAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    DialogAnswerer(const DialogAnswerer &) = delete;
    DialogAnswerer &operator=(const DialogAnswerer &) = delete;

    // Called for each message box before it is answered (for checks of the
    // state at that moment).
    std::function<void(const Box &)> onBox;
    // The button to press for boxes of a title.
    std::map<QString, QMessageBox::StandardButton> answers;
    std::function<void(QFileDialog *)> fileDialog;
    std::function<void(QInputDialog *)> inputDialog;

    std::vector<Box> boxes;
    int fileDialogs = 0;
    int inputDialogs = 0;

    QStringList titles() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result.append(box.title);
        return result;
    }
    int count(const QString &title) const { return titles().count(title); }
    bool waitForBox(const QString &title, int timeoutMs = 10000) const
    {
        return waitFor([&] { return count(title) > 0; }, timeoutMs);
    }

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

private:
    void poll()
    {
        QWidget *widget = QApplication::activeModalWidget();
        if (!widget || !widget->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            const Box seen{box->windowTitle(), box->text(), box->icon(),
                           box->textFormat() == Qt::PlainText, box->parentWidget() != nullptr};
            boxes.push_back(seen);
            if (onBox)
                onBox(seen);
            const auto answer = answers.find(seen.title);
            QAbstractButton *button = nullptr;
            if (answer != answers.end())
                button = box->button(answer->second);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (!button)
                button = box->escapeButton();
            if (button)
                button->click();
            else
                box->reject();
            return;
        }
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

    QTimer m_timer;

public:
    QString lastFileDialogTitle;
    QStringList lastFileDialogFilters;
    QStringList lastFileDialogSelection;
    QFileDialog::FileMode lastFileDialogMode = QFileDialog::AnyFile;
    QString lastInputTitle;
    QString lastInputLabel;
    QString lastInputProposal;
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
        settle();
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

    // Waits until no procedure runs on the head any more.
    static bool waitUntilIdle(const LaserHeadConfigurator &configurator)
    {
        const bool idle = waitFor([&] { return configurator.sequence() == nullptr; });
        settle();
        return idle;
    }

    // The requests the controller received on its command line from the
    // `from`-th on, shortened: "laser1:config:load" for an execution,
    // "set laser1:config:caption <value>" for a write. Reads, subscriptions
    // and listings ("config:list") are left out.
    std::vector<std::string> requests(std::size_t from = 0) const
    {
        std::vector<std::string> all;
        const std::string text = peer->received(testpeer::Line::Command);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            const auto pathOf = [&](std::size_t at) {
                const std::size_t stop = line.find_first_of(" )", at);
                return line.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
            };
            if (line.rfind("(exec '", 0) == 0) {
                const std::string path = pathOf(7);
                if (path.size() < 12 || path.compare(path.size() - 12, 12, ":config:list") != 0)
                    all.push_back(path);
            } else if (line.rfind("(param-set! '", 0) == 0) {
                const std::string path = pathOf(13);
                const std::size_t valueAt = 13 + path.size() + 1;
                std::string value = valueAt < line.size() ? line.substr(valueAt) : std::string();
                if (!value.empty() && value.back() == ')')
                    value.pop_back();
                all.push_back("set " + path + " " + value);
            }
        }
        return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
    }

    QTemporaryDir folder;
    QString configurationDirectory;
    std::unique_ptr<QSettings> settings;
};

} // namespace configurationtest

#endif // CONFIGURATION_TESTS_CONFIGURATIONDEVICETEST_H
