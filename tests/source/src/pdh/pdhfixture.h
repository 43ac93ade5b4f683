#ifndef PDH_TESTS_PDHFIXTURE_H
#define PDH_TESTS_PDHFIXTURE_H

// The PDH window's parts against the scripted controller serving the
// program's compiled-in description: the laser heads' selections pushed on the
// monitoring line when the test says so, the laser colours of the program's
// governor.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/actualnexalparameter.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QSignalSpy>

#include <memory>
#include <string>

namespace pdhtest {

class PdhTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        peer->setPushMode(testpeer::PushMode::Manual);
        governor = std::make_unique<LaserColorGovernor>(pool.get(), nullptr);
        pool->addResource(governor.get(), LaserColorGovernor::resourceId);
    }

    void TearDown() override
    {
        governor.reset();
        ProductDevice::TearDown();
    }

    static SystemModel model(const char *text) { return SystemModel(QString::fromLatin1(text), {}, 3); }

    static std::string selectionPath(int laser, const char *board)
    {
        return "laser" + std::to_string(laser) + ":dl:lock:" + board + "-selection";
    }

    // Sets and pushes an integer parameter and waits until the program has
    // the value.
    void pushInt(const std::string &path, int value)
    {
        auto *parameter = find<melix::NexalIntParameter>(QString::fromStdString(path));
        ASSERT_NE(parameter, nullptr) << path;
        QSignalSpy arrived(parameter, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        peer->setValue(path, std::to_string(value));
        peer->push(path);
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &signal : arrived) {
                if (signal.at(0).toInt() == value)
                    return true;
            }
            return false;
        })) << path << " " << value;
    }

    std::unique_ptr<LaserColorGovernor> governor;
};

} // namespace pdhtest

#endif // PDH_TESTS_PDHFIXTURE_H
