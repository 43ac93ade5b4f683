// The four host callbacks through which the library reports to its host.
#ifndef NEXAL_CALLBACKS_H
#define NEXAL_CALLBACKS_H

#include "nexal.h"

// Process-wide callback pointers. They are plain words written and read by
// the host thread only; a null pointer means "not set".
class host_callbacks
{
public:
    static d_req_callback request();
    static d_output_callback output();
    static d_comm_callback comm();
    static d_log_callback log();

    // Each stores the new pointer and returns the previous one.
    static d_req_callback set_request(d_req_callback cb);
    static d_output_callback set_output(d_output_callback cb);
    static d_comm_callback set_comm(d_comm_callback cb);
    static d_log_callback set_log(d_log_callback cb);
};

#endif
