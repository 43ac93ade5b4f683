/*
 * A Nexal connection specification whose type is fixed to ParameterType at construction.
 */
#include "MelixWidgets/parameterconnectionspecification.h"

ParameterConnectionSpecification::ParameterConnectionSpecification()
    : ConnectionSpecificationNexal(ParameterType)
{
}

ParameterConnectionSpecification::~ParameterConnectionSpecification() = default;
