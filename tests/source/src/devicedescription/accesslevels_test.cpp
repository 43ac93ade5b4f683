// Access levels of the compiled-in description (0 internal, 1 service,
// 2 maintenance, 3 normal, -1 nobody): measured values are read-only,
// settings are writable by normal users, and service tools, passwords and
// network settings ask for the levels they need.

#include <DeviceDescription/devicedescription.h>

#include <gtest/gtest.h>

#include <nexal.h>

#include <string>
#include <vector>

namespace {

// Each test gets a fixture object of its own, so the tree is built anew from the description every
// time and no test sees changes made by another. The d_object pointers that find and
// collectParameters hand out belong to this tree and must not be used after TearDown.
class SdkTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = d_system_new();
        // A fatal failure in SetUp makes the test framework skip the test body but still run
        // TearDown, so the system is released even when the description does not build.
        ASSERT_EQ(d_build_model_from_str(system, DeviceDescription::xml().constData()), 0);
    }
    void TearDown() override { d_system_delete(system); }

    d_object *find(const char *path) const { return d_find_object(system, path); }

    // Every parameter below object, depth first.
    static void collectParameters(d_object *object, std::vector<d_object *> &parameters)
    {
        // A parameter is added before the parameters below it, and the walk also descends into
        // parameters, so the members of a compound parameter are collected too. The starting
        // object itself is not added, and an object without children ends the recursion.
        for (d_object *child = d_first_child(object); child; child = d_next_child(child)) {
            if (d_object_type(child) == D_OBJECT_PARAM)
                parameters.push_back(child);
            collectParameters(child, parameters);
        }
    }

    static std::string fullName(d_object *object)
    {
        // Filling the buffer with zeros makes the result an empty string if nothing is written to
        // it.
        char name[256] = {};
        d_object_name(object, name, sizeof name, nullptr);
        return name;
    }

    d_object *system = nullptr;
};

struct ParameterLevels
{
    // The full name from the root, with colons between the levels, as find expects it.
    const char *path;
    // A smaller number stands for more rights. A level of 3 therefore admits everyone, 1 admits
    // service and internal users, and -1 lies below every user level and admits nobody.
    int read;
    int write;
};

struct CommandLevel
{
    const char *path;
    int execute;
};

} // namespace

TEST_F(SdkTree, MeasuredValuesAreReadOnlyAndReadableByEveryone)
{
    std::vector<d_object *> parameters;
    collectParameters(system, parameters);
    // Without a lower bound, an empty or badly shortened tree would pass, because the loop below
    // would have nothing to check.
    ASSERT_GT(parameters.size(), 3000u);
    int measured = 0;
    for (d_object *parameter : parameters) {
        const std::string name = fullName(parameter);
        // The length is tested first because size() - 4 is unsigned and would wrap round for a
        // shorter name, making compare throw. For example, "laser2:dl:cc:current-act" goes on to
        // the level checks, while "laser2:dl:cc:current-set" is skipped.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "-act") != 0)
            continue;
        ++measured;
        EXPECT_EQ(d_param_write_level(parameter), -1) << name;
        EXPECT_EQ(d_param_read_level(parameter), 3) << name;
    }
    // This guards the suffix test itself: if the naming changed and few names matched, the
    // expectations in the loop would hardly run.
    EXPECT_GT(measured, 150);
}

TEST_F(SdkTree, ParametersHaveTheirLevels)
{
    const ParameterLevels table[] = {
        {"laser1:dl:cc:current-set", 3, 3},
        {"laser2:dl:cc:current-act", 3, -1},
        {"laser3:dl:cc:current-clip", 3, 3},
        {"laser3:dl:cc:voltage-clip", 3, 2},
        {"laser4:amp:seed-limits:power-min", 3, 2},
        {"laser1:dl:motor:calibration:backlash", 3, 2},
        {"laser1:dl:lock:state", 3, -1},
        {"laser2:scan:amplitude", 3, 3},
        {"laser1:dl:smc:config:smc:slope-compare", 1, 1},
        {"laser2:diagnosis:ready", 1, -1},
        {"laser2:diagnosis:options:piezo-test", 1, 1},
        {"laser2:diagnosis:options:mode-map", 1, 0},
        {"laser3:diagnosis:smc-scan:settle-time", 1, 0},
        {"laser3:diagnosis:smc-scan:active", 1, -1},
        {"laser4:wide-scan:memory-size", 3, 3},  // written through its megabyte view
        {"ul", 3, -1},
        {"serial-number", 3, -1},
        {"system-label", 3, 3},
        {"general:system-label", 3, 3},
        {"general:system-model", 3, -1},
        {"emission", 3, -1},
        {"net-conf:ip-addr", 3, -1},
        {"uv:status-txt", 3, 3},  // the standby switch writes it
        {"orvalin:status-txt", 3, 3},
        {"orvalin:automatic-mode", 3, 1},
        {"buzzer", 2, 2},
        {"pdh2:channel1:lock-level", 3, 3},
        {"zorf3:unlim:hold-state", 3, -1},
        {"cbc:board:scope:enabled", 3, 1},
    };
    for (const ParameterLevels &row : table) {
        d_object *parameter = find(row.path);
        // A missing path ends the test here, since the level calls below need an object. A wrong
        // level is a plain expectation, so the remaining rows are still checked.
        ASSERT_NE(parameter, nullptr) << row.path;
        EXPECT_EQ(d_param_read_level(parameter), row.read) << row.path;
        EXPECT_EQ(d_param_write_level(parameter), row.write) << row.path;
    }
}

TEST_F(SdkTree, CommandsHaveTheirExecutionLevels)
{
    const CommandLevel table[] = {
        {"change-ul", 3},
        {"change-password", 1},
        {"change-password-service", 1},
        {"service-script", 1},
        {"service-log", 1},
        {"system-summary", 3},
        {"system-messages:mark-as-read", 3},
        {"net-conf:set-ip", 2},
        {"net-conf:set-dhcp", 2},
        {"net-conf:apply", 2},
        {"laser1:config:load", 3},
        {"laser2:config:apply", 3},
        {"laser3:save", 3},
        {"laser4:dl:lock:close", 3},
        {"laser1:dl:factory-settings:apply", 3},
        {"laser1:dl:factory-settings:retrieve-now", 1},
        {"laser2:dl:store", 1},
        {"laser3:wyn:factory-settings:retrieve", 1},
        {"laser4:dl:motor:calibration:set", 2},
        {"laser1:diagnosis:start", 1},
        {"laser1:diagnosis:mode-map:abort", 0},
        {"pdh1:channel2:auto-pdh:start", 3},
        {"zorf4:save", 3},
    };
    for (const CommandLevel &row : table) {
        d_object *command = find(row.path);
        ASSERT_NE(command, nullptr) << row.path;
        // The kind is asserted before the execution level is asked for, so a parameter that has
        // taken over a command's name stops the test with its path.
        ASSERT_EQ(d_object_type(command), D_OBJECT_COMMAND) << row.path;
        EXPECT_EQ(d_cmd_exec_level(command), row.execute) << row.path;
    }
}
