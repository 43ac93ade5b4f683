// Every controller object that the program binds to or reads (the list in
// data/object-paths.tsv, per laser head and per numbered board) is in the
// compiled-in description with the kind the program expects: in the SDK's tree
// under its exact name, and in the device layer's tree as the class the
// program looks it up with.

#include "objectpaths.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalcomplexparameternode.h>
#include <MelixNexal/nexalnode.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/devicemodel.h"

#include <gtest/gtest.h>

#include <nexal.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using devicedescriptiontest::ExpectedObject;
using devicedescriptiontest::expectedObjects;
using devicedescriptiontest::nativeTypeId;

namespace {

// The list is long; a failure names every object that is wrong.
std::string listOf(const std::vector<std::string> &problems)
{
    // The count comes first, then one indented line per problem. The callers evaluate this when
    // their list is not empty.
    std::ostringstream text;
    text << problems.size() << " objects differ:";
    for (const std::string &problem : problems)
        text << "\n  " << problem;
    return text.str();
}

// The order of the arguments is kept, because the callers compare whole lists: "real,integer"
// becomes 3, 2 and differs from 2, 3. A name that nativeTypeId does not know becomes -1, so a
// misspelled type in the data file shows up as a difference instead of being skipped.
std::vector<int> argumentTypeIds(const ExpectedObject &object)
{
    std::vector<int> ids;
    for (const std::string &name : object.argumentTypes)
        ids.push_back(nativeTypeId(name));
    return ids;
}

// What the SDK tree says about an object, in the data file's words.
std::string sdkKind(d_object *object)
{
    // The words returned here must match the kind column of the data file exactly, since the test
    // compares them as strings. Types without a word of their own return their number, which can
    // match no listed kind and so ends up readable in the failure text.
    switch (d_object_type(object)) {
    case D_OBJECT_COMMAND:
        return "command";
    case D_OBJECT_SUBSYSTEM:
        return "subsystem";
    case D_OBJECT_PARAM:
        switch (d_param_type(object)) {
        case D_VALUE_BOOL:
            return "bool";
        case D_VALUE_INT:
            return "int";
        case D_VALUE_REAL:
            return "real";
        case D_VALUE_STRING:
            return "string";
        case D_VALUE_BINARY:
            return "binary";
        // The data file has no such kind, so an atomic parameter where a typed one is listed is
        // reported as a mismatch.
        case D_VALUE_ATOMIC:
            return "atomic";
        case 7:
            return "compound";
        default:
            return "parameter of type " + std::to_string(d_param_type(object));
        }
    default:
        return "object of type " + std::to_string(d_object_type(object));
    }
}

// Owns one SDK tree for the length of a scope, so that a failed assertion, which returns from the
// test early, still releases it. Copying is ruled out because two owners would delete the same
// system. A failed build does not throw: the caller has to check result before using the tree.
class SdkSystem
{
public:
    explicit SdkSystem(const QByteArray &xml)
        : system(d_system_new())
        , result(d_build_model_from_str(system, xml.constData()))
    {
    }
    ~SdkSystem() { d_system_delete(system); }
    SdkSystem(const SdkSystem &) = delete;
    SdkSystem &operator=(const SdkSystem &) = delete;

    // Must stay declared before result. Members are initialised in the order of declaration, and
    // building the model needs the system to exist.
    d_object *system;
    int result;
};

} // namespace

TEST(ObjectPaths, ListCoversEveryHeadAndBoard)
{
    const std::vector<ExpectedObject> objects = expectedObjects();
    ASSERT_GT(objects.size(), 2000u) << "data/object-paths.tsv is missing or cut short";
    // Counts the paths by their first segment, so "laser2:dl:cc:current-set" counts for laser2. A
    // path without a colon, such as "emission", is counted under its whole name.
    std::map<std::string, int> perPrefix;
    for (const ExpectedObject &object : objects)
        ++perPrefix[object.path.substr(0, object.path.find(':'))];
    // The first and last numbers are checked for the units numbered up to four. Indexing the map
    // with a prefix that is not there yields 0, which fails the expectation with the unit's name.
    for (const char *unit : {"laser1", "laser2", "laser3", "laser4", "pdh1", "pdh2", "pfd1", "pfd4", "zorf1", "zorf4"})
        EXPECT_GT(perPrefix[unit], 0) << unit;
    // Some views bind objects of the first head by name; every head has them.
    EXPECT_GE(perPrefix["laser1"], perPrefix["laser4"]);
    // A pattern line adds equally to every head, so different counts here would mean that a line
    // names one of these two heads directly.
    EXPECT_EQ(perPrefix["laser3"], perPrefix["laser4"]);
}

TEST(ObjectPaths, SdkTreeHoldsEveryBoundObject)
{
    SdkSystem sdk(DeviceDescription::xml());
    ASSERT_EQ(sdk.result, 0);

    // Differences are gathered instead of asserted one by one, so a single run reports all of
    // them. Each object adds at most one entry, as a missing object or a wrong kind moves on to
    // the next.
    std::vector<std::string> problems;
    for (const ExpectedObject &expected : expectedObjects()) {
        d_object *object = d_find_object(sdk.system, expected.path.c_str());
        if (!object) {
            problems.push_back(expected.path + ": missing");
            continue;
        }
        const std::string kind = sdkKind(object);
        if (kind != expected.kind) {
            problems.push_back(expected.path + ": " + kind + " instead of " + expected.kind);
            continue;
        }
        if (kind != "command")
            continue;
        int types[16] = {};
        // The count returned may be larger than the array. The copy is therefore limited to 16
        // entries, and a larger count is reported as a difference even if the first 16 types
        // agree.
        const int count = d_command_args_types(object, types, 16);
        const std::vector<int> actual(types, types + std::min(count, 16));
        if (count > 16 || actual != argumentTypeIds(expected)) {
            // The text shows the declared type ids but just the number of listed ones. A command
            // declared with two reals where one argument is listed reads "arguments of types 3 3
            // instead of 1 as listed".
            std::string declared;
            for (int type : actual)
                declared += std::to_string(type) + " ";
            problems.push_back(expected.path + ": arguments of types " + declared + "instead of " +
                               std::to_string(expected.argumentTypes.size()) + " as listed");
        }
    }
    EXPECT_TRUE(problems.empty()) << listOf(problems);
}

TEST(ObjectPaths, DeviceLayerTreeHoldsEveryBoundObjectAsItsClass)
{
    melix::NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(DeviceDescription::xml()));

    // Has to cover every kind used in the data file. A kind without an entry stops the test,
    // because there would be no class to look up.
    const std::map<std::string, const QMetaObject *> classes = {
        {"bool", &melix::NexalBoolParameter::staticMetaObject},
        {"int", &melix::NexalIntParameter::staticMetaObject},
        {"real", &melix::NexalRealParameter::staticMetaObject},
        {"string", &melix::NexalStringParameter::staticMetaObject},
        {"binary", &melix::NexalBinaryParameter::staticMetaObject},
        {"compound", &melix::NexalComplexParameterNode::staticMetaObject},
        {"subsystem", &melix::NexalNode::staticMetaObject},
        {"command", &melix::NexalCommand::staticMetaObject},
    };

    std::vector<std::string> problems;
    for (const ExpectedObject &expected : expectedObjects()) {
        const QString path = QString::fromStdString(expected.path);
        const auto type = classes.find(expected.kind);
        ASSERT_NE(type, classes.end()) << "unknown kind " << expected.kind;
        QObject *object = system.findNexalObject(path, type->second);
        if (!object) {
            // The second lookup uses the common base class and serves the message alone: it tells
            // an object of another class from one that is not in the tree at all.
            QObject *other = system.findNexalObject(path, &melix::NexalObject::staticMetaObject);
            problems.push_back(expected.path + ": " +
                               (other ? std::string("a ") + other->metaObject()->className() : std::string("missing")) +
                               " instead of a " + type->second->className());
            continue;
        }
        // A subsystem is a plain node, not a parameter shown as one.
        if (expected.kind == "subsystem" && qobject_cast<melix::NexalComplexParameterNode *>(object))
            problems.push_back(expected.path + ": a parameter node instead of a subsystem");
        if (expected.kind == "command") {
            std::vector<int> declared;
            // The cast relies on the lookup above, which asked for this very class. The second
            // member of each pair is the argument's type id, so the list can be compared with the
            // one made from the names in the data file.
            for (const auto &argument : static_cast<melix::NexalCommand *>(object)->getCommandArgumentsSpecification())
                declared.push_back(argument.second);
            if (declared != argumentTypeIds(expected))
                problems.push_back(expected.path + ": other arguments than listed");
        }
    }
    EXPECT_TRUE(problems.empty()) << listOf(problems);
}

TEST(ObjectPaths, CommandsCarryTheInputAndOutputEncodingsTheProgramReadsAndWrites)
{
    // The scripted controller's own reader of descriptions reports the
    // encodings, which the SDK keeps to itself.
    const testpeer::DeviceModel model = testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString());
    std::vector<std::string> problems;
    int checked = 0;
    for (const ExpectedObject &expected : expectedObjects()) {
        if (expected.encoding.empty())
            continue;
        const testpeer::DeviceObject *object = model.find(expected.path);
        if (!object) {
            problems.push_back(expected.path + ": missing");
            continue;
        }
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. An encoding without the "in=" prefix is treated as one for the output.
        const bool input = expected.encoding.rfind("in=", 0) == 0;
        // Encodings are compared as native type ids: "in=base64" leaves "base64" after the equals
        // sign and wants 5, binary, while any other word wants 4, string. Without an equals sign,
        // npos + 1 wraps to 0 and the whole text is taken as the word.
        const int wanted = expected.encoding.substr(expected.encoding.find('=') + 1) == "base64" ? 5 : 4;
        const int actual = input ? object->inputEncoding : object->outputEncoding;
        if (actual != wanted)
            problems.push_back(expected.path + ": " + (input ? "input" : "output") + " encoding " +
                               std::to_string(actual) + " instead of " + std::to_string(wanted));
        // Counts the objects that were really compared, right or wrong. Missing ones are left out,
        // so the lower bound below shows that the encoding column was read and used.
        ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_TRUE(problems.empty()) << listOf(problems);
}
