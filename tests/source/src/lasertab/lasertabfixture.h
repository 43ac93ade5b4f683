#ifndef LASERTAB_TESTS_LASERTABFIXTURE_H
#define LASERTAB_TESTS_LASERTABFIXTURE_H

// The laser tab against the scripted controller that serves the program's
// compiled-in description: builders for a model string, the boxes of the two
// columns, the names a box binds, and values pushed by the controller.

#include "melixtest/productdevice.h"
#include "melixtest/subscriptions.h"

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/scanshapeentry.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <LaserTab/lasertabbuilder.h>

#include <QBoxLayout>
#include <QGroupBox>
#include <QLayout>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>

namespace lasertabtest {

inline QList<ChannelEntry> lockInputs()
{
    return {ChannelEntry(QStringLiteral("Fine In 1"), 0, QString()),
            ChannelEntry(QStringLiteral("Fine In 2"), 1, QString()),
            ChannelEntry(QStringLiteral("Fast In 3"), 2, QString()),
            ChannelEntry(QStringLiteral("Fast In 4"), 4, QString())};
}

inline QList<ScanShapeEntry> scanShapes()
{
    return {ScanShapeEntry(QStringLiteral("Sine"), 0), ScanShapeEntry(QStringLiteral("Triangle"), 1)};
}

// A box's title, or its class name for a panel without one.
inline QString boxCaption(QWidget *box)
{
    auto *group = qobject_cast<QGroupBox *>(box);
    if (group && !group->title().isEmpty())
        return group->title();
    return QString::fromLatin1(box->metaObject()->className());
}

// The boxes of the left (0) or right (1) column, top to bottom.
inline QList<QWidget *> columnBoxes(QWidget *tab, int column)
{
    QList<QWidget *> boxes;
    QLayout *columns = tab->layout();
    if (!columns || column >= columns->count())
        return boxes;
    QLayout *items = columns->itemAt(column)->layout();
    if (!items)
        return boxes;
    for (int i = 0; i < items->count(); ++i) {
        if (QWidget *widget = items->itemAt(i)->widget())
            boxes << widget;
    }
    return boxes;
}

inline QStringList columnCaptions(QWidget *tab, int column)
{
    QStringList captions;
    for (QWidget *box : columnBoxes(tab, column))
        captions << boxCaption(box);
    return captions;
}

inline QWidget *boxWithCaption(QWidget *tab, const QString &caption)
{
    for (int column = 0; column < 2; ++column) {
        for (QWidget *box : columnBoxes(tab, column)) {
            if (boxCaption(box) == caption)
                return box;
        }
    }
    return nullptr;
}

// Every parameter and command name bound below the root (LED children
// included), without repetitions.
inline QSet<QString> boundNames(QObject *root)
{
    QSet<QString> names;
    for (QObject *object : root->findChildren<QObject *>()) {
        for (const char *property : {"ParameterName", "CommandName"}) {
            const QString name = object->property(property).toString();
            if (!name.isEmpty())
                names.insert(name);
        }
    }
    return names;
}

class LaserTabTest : public melixtest::ProductDevice
{
protected:
    // The tab of the model's laser number (the first head of the string).
    std::unique_ptr<LaserTabBuilder> makeTab(const QString &modelString, int userLevel = 3,
                                             bool orvalinFitting = false)
    {
        QMap<int, bool> fittings;
        if (orvalinFitting)
            fittings.insert(0, true);
        const SystemModel model(modelString, fittings, userLevel);
        const LaserModel laser = model.lasers().first();
        return std::make_unique<LaserTabBuilder>(laser, model.controller(), QList<ChannelEntry>(),
                                                 QList<ChannelEntry>(), lockInputs(), scanShapes());
    }

    int fatalRecords() const
    {
        int count = 0;
        for (const melix::LogMessage &record : log.records()) {
            if (record.level() >= melix::LogMessage::FatalError)
                ++count;
        }
        return count;
    }

    bool subscribed(const std::string &path)
    {
        return melixtest::waitForSubscription(*peer, path);
    }

    // The controller's value, pushed at once on the monitoring line.
    void push(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    // The same, and true once the parameter has delivered a value since.
    bool pushAndWait(const std::string &path, const std::string &literal)
    {
        auto *parameter = find(QString::fromStdString(path));
        if (!parameter)
            return false;
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        push(path, literal);
        return waitFor([&] { return !arrived.isEmpty(); });
    }
};

} // namespace lasertabtest

#endif // LASERTAB_TESTS_LASERTABFIXTURE_H
