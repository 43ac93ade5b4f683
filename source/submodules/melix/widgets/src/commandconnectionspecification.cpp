/*
 * Tags the specification as CommandType, the value by which prefixConnectionSpecificationNames()
 * recognises it.
 */
#include "MelixWidgets/commandconnectionspecification.h"

CommandConnectionSpecification::CommandConnectionSpecification()
    : ConnectionSpecificationNexal(CommandType)
{
}

CommandConnectionSpecification::~CommandConnectionSpecification() = default;
