/*
 * Names a command on construction and looks up its return type's id.
 */
#include "command.h"

d_cmd::d_cmd(d_object *parent, std::string name) : d_object(parent)
{
    set_name(std::move(name));
}

int d_cmd::return_type_id() const
{
    return return_type_ != nullptr ? return_type_->id : -1;
}
