/*
 * Converts the SDK's request numbers to the request enum, and that to the narrower enum for
 * parameter requests. Both steps throw std::invalid_argument for a value they do not list, so no
 * unknown request passes on unnoticed.
 */
#include "MelixNexal/nexalrequesttype.h"

#include <stdexcept>

namespace melix {

NexalRequestType toNexalRequestType(int sdkRequestType)
{
    switch (sdkRequestType) {
    case 0:
        return NexalRequestType::GET;
    case 1:
        return NexalRequestType::GET_SET_VALUE;
    case 2:
        return NexalRequestType::SET;
    case 3:
        return NexalRequestType::CMD_EXEC;
    case 4:
        return NexalRequestType::CONNECT;
    case 5:
        return NexalRequestType::DISCONNECT;
    case 6:
        return NexalRequestType::BROWSE;
    case 7:
        return NexalRequestType::MONITOR_UPDATE;
    case 8:
        return NexalRequestType::ADAPT_TREE;
    // -1 is an accepted input and becomes INVALID; 9 or -2 would throw.
    case -1:
        return NexalRequestType::INVALID;
    default:
        throw std::invalid_argument("cannot cast request type");
    }
}

// Only reads, writes and monitor updates have a counterpart. CONNECT, CMD_EXEC or INVALID throw,
// so callers must sort those out beforehand.
NexalParameterRequestType toNexalParameterRequestType(NexalRequestType type)
{
    switch (type) {
    case NexalRequestType::GET:
        return NexalParameterRequestType::GET;
    case NexalRequestType::GET_SET_VALUE:
        return NexalParameterRequestType::GET_SET_VALUE;
    case NexalRequestType::SET:
        return NexalParameterRequestType::SET;
    case NexalRequestType::MONITOR_UPDATE:
        return NexalParameterRequestType::MONITOR_UPDATE;
    default:
        throw std::invalid_argument("cannot cast request type");
    }
}

} // namespace melix
