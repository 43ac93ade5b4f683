#ifndef MELIXNEXAL_NEXALREQUESTTYPE_H
#define MELIXNEXAL_NEXALREQUESTTYPE_H

#include <QMetaType>

namespace melix {

// The kind of an SDK request as the Qt side names it. Note that the order of
// MONITOR_UPDATE and CMD_EXEC differs from the SDK's request kinds.
enum class NexalRequestType : int {
    GET = 0,            // SDK kind 0
    GET_SET_VALUE = 1,  // SDK kind 1
    SET = 2,            // SDK kind 2
    MONITOR_UPDATE = 3, // SDK kind 7
    CMD_EXEC = 4,       // SDK kind 3
    CONNECT = 5,        // SDK kind 4
    DISCONNECT = 6,     // SDK kind 5
    BROWSE = 7,         // SDK kind 6
    ADAPT_TREE = 8,     // SDK kind 8
    INVALID = 9         // no request kind (-1)
};

// Why a parameter value arrived. 0 to 3 equal NexalRequestType 0 to 3.
enum class NexalParameterRequestType : int {
    GET = 0,
    GET_SET_VALUE = 1,
    SET = 2,
    MONITOR_UPDATE = 3,
    OTHER = 4 // not mappable, or a value the GUI side produced itself
};

// SDK request kind -> NexalRequestType; throws std::invalid_argument
// ("cannot cast request type") for a kind outside -1..8.
NexalRequestType toNexalRequestType(int sdkRequestType);

// NexalRequestType 0..3 -> NexalParameterRequestType; throws
// std::invalid_argument ("cannot cast request type") for any other value.
NexalParameterRequestType toNexalParameterRequestType(NexalRequestType type);

} // namespace melix

Q_DECLARE_METATYPE(melix::NexalRequestType)
Q_DECLARE_METATYPE(melix::NexalParameterRequestType)

#endif // MELIXNEXAL_NEXALREQUESTTYPE_H
