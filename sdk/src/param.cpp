/*
 * Names a new parameter and reads its type's id afresh on each call.
 */
#include "param.h"

#include "types.h"

d_param::d_param(d_object *parent, std::string name) : d_object(parent)
{
    set_name(std::move(name));
}

int d_param::type_id() const
{
    return type_ != nullptr ? type_->id : -1;
}
