/*
 * Keeps the values, presence flags, script rules, command settings and passwords that the command
 * lines work on. Values and flags lie in vectors parallel to the model's objects, so one index
 * from the model addresses them all. Requests go through object() and presentIndex(), which hide
 * absent objects, while the setters and getters by path reach them too and throw
 * std::invalid_argument for a path the description lacks. There is no locking here; callers
 * serialise access.
 */
#include "controllerstate.h"

#include <algorithm>
#include <stdexcept>

namespace testpeer {

// model_ is declared first and therefore initialised first; the sizes must be read from it, as the
// parameter has been moved from.
ControllerState::ControllerState(DeviceModel model)
    : model_(std::move(model)),
      values_(model_.objects().size()),
      setValues_(model_.objects().size()),
      present_(model_.objects().size(), true)
{
    for (std::size_t i = 0; i < model_.objects().size(); ++i) {
        const DeviceObject& object = model_.objects()[i];
        if (object.kind == ObjectKind::Parameter && object.typeId != kTypeCompound)
            values_[i] = Literal::defaultFor(object.typeId, object.memberTypes);
    }
}

const DeviceObject* ControllerState::object(const std::string& path) const
{
    const std::size_t index = presentIndex(path);
    return index == DeviceObject::npos ? nullptr : &objectAt(index);
}

std::size_t ControllerState::presentIndex(const std::string& path) const
{
    const std::size_t index = model_.indexOf(path);
    if (index == DeviceObject::npos || !isPresent(index)) return DeviceObject::npos;
    return index;
}

// An object is present only if it and all its ancestors are, so one cleared flag hides a whole
// subtree.
bool ControllerState::isPresent(std::size_t index) const
{
    for (std::size_t i = index; i != DeviceObject::npos; i = objectAt(i).parent)
        if (!present_[i]) return false;
    return true;
}

void ControllerState::setPresent(const std::string& path, bool present)
{
    const std::size_t index = model_.indexOf(path);
    if (index == DeviceObject::npos) throw std::invalid_argument("no object '" + path + "' in the description");
    // The children's own flags stay untouched: those hidden one by one remain hidden when the
    // parent returns.
    present_[index] = present;
}

// Compound parameters are built from their present parameter children, recursively: members 1 and
// a compound of 2 and 3 give "(1 (2 3))", and no members give "()".
std::string ControllerState::literal(std::size_t index, bool setValue, int userLevel) const
{
    const DeviceObject& object = objectAt(index);
    if (object.typeId == kTypeCompound) {
        std::string text = "(";
        bool first = true;
        for (std::size_t child : object.children) {
            if (objectAt(child).kind != ObjectKind::Parameter || !present_[child]) continue;
            if (!first) text += ' ';
            first = false;
            text += literal(child, setValue, userLevel);
        }
        return text + ")";
    }
    if (isUserLevelParameter(object)) return std::to_string(userLevel);
    // Without a set value of its own the parameter answers with its actual value.
    if (setValue && setValues_[index]) return *setValues_[index];
    return values_[index];
}

// A write from a command line changes both values; setValue() and setSetValue() change one and
// leave the other.
void ControllerState::store(std::size_t index, const std::string& literal)
{
    values_[index] = literal;
    setValues_[index] = literal;
}

std::size_t ControllerState::parameterIndex(const std::string& path) const
{
    const std::size_t index = model_.indexOf(path);
    if (index == DeviceObject::npos || objectAt(index).kind != ObjectKind::Parameter ||
        objectAt(index).typeId == kTypeCompound)
        throw std::invalid_argument("no parameter with a value at '" + path + "' in the description");
    return index;
}

void ControllerState::setValue(const std::string& path, const std::string& literal)
{
    values_[parameterIndex(path)] = literal;
}

void ControllerState::setSetValue(const std::string& path, const std::string& literal)
{
    setValues_[parameterIndex(path)] = literal;
}

std::string ControllerState::value(const std::string& path) const
{
    return values_[parameterIndex(path)];
}

std::string ControllerState::setValueOf(const std::string& path) const
{
    const std::size_t index = parameterIndex(path);
    return setValues_[index] ? *setValues_[index] : values_[index];
}

// A lower number means more rights: read level 1 admits users at 0 and 1, not at 3. User level 4
// reads like 3, and a negative object level admits nobody.
bool ControllerState::canRead(const DeviceObject& object, int userLevel)
{
    if (userLevel < 0) return false;
    return object.readLevel >= 0 && object.readLevel >= std::min(userLevel, 3);
}

// Unlike reading, writing is refused at user level 4; canExecute() follows the same rule.
bool ControllerState::canWrite(const DeviceObject& object, int userLevel)
{
    return userLevel >= 0 && userLevel <= 3 && object.writeLevel >= 0 && object.writeLevel >= userLevel;
}

bool ControllerState::canExecute(const DeviceObject& object, int userLevel)
{
    return userLevel >= 0 && userLevel <= 3 && object.execLevel >= 0 && object.execLevel >= userLevel;
}

bool ControllerState::isUserLevelParameter(const DeviceObject& object) const
{
    return object.path == "ul" && object.kind == ObjectKind::Parameter && object.typeId == kTypeInteger;
}

std::optional<Reply> ControllerState::takeScript(Verb verb, const std::string& path)
{
    // Searched from the newest rule back, so a later rule overrides an earlier one until it is
    // used up. remaining counts the uses left: 0 is spent, a negative count is unlimited. An empty
    // path matches any path.
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if (it->remaining == 0) continue;
        if (it->verb != Verb::Any && it->verb != verb) continue;
        if (!it->path.empty() && it->path != path) continue;
        if (it->remaining > 0) --it->remaining;
        return it->reply;
    }
    return std::nullopt;
}

const CommandConfig* ControllerState::findCommand(const std::string& path) const
{
    auto it = commands_.find(path);
    return it == commands_.end() ? nullptr : &it->second;
}

bool ControllerState::passwordAccepted(int level, const std::string& password) const
{
    auto it = passwords_.find(level);
    // A level without a password accepts whatever is given.
    return it == passwords_.end() || it->second == password;
}

std::vector<std::string> ControllerState::treeListing() const
{
    if (treeListing_) return *treeListing_;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < model_.objects().size(); ++i) {
        if (!isPresent(i)) continue;
        const DeviceObject& object = objectAt(i);
        switch (object.kind) {
            case ObjectKind::Subsystem:
                lines.push_back(object.path + " subsystem");
                break;
            case ObjectKind::Command:
                lines.push_back(object.path + " command");
                break;
            case ObjectKind::Parameter:
                lines.push_back(object.path + " " + object.typeName);
                break;
        }
    }
    return lines;
}

// With a countdown of 2 two requests are answered and the third returns true. The countdown then
// stands at -1, which is off, so it closes one connection only.
bool ControllerState::countRequest()
{
    if (dropCountdown_ < 0) return false;
    if (dropCountdown_ == 0) {
        dropCountdown_ = -1;
        return true;
    }
    --dropCountdown_;
    return false;
}

}  // namespace testpeer
