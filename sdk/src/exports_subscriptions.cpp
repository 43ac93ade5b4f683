// Exports of parameter subscriptions.
#include "export_guard.h"
#include "monitor_req.h"
#include "nexal.h"
#include "param.h"
#include "req_queue.h"
#include "system.h"

namespace {

// The queue that carries the parameter's subscription: its root system's.
d_req_queue *queue_of(d_param *param)
{
    d_system *root = param != nullptr ? param->system() : nullptr;
    return root != nullptr ? &root->queue() : nullptr;
}

} // namespace

extern "C" {

NEXAL_API int d_subscribe_param(d_object *param, int interval_ms, double threshold)
{
    return guarded(__func__, 0, [=] {
        d_param *p = dynamic_cast<d_param *>(param);
        d_req_queue *queue = queue_of(p);
        if (queue == nullptr)
            return 0;
        // The handle is the subscription's request id: stable for as long as
        // the subscription lives, and never 0.
        const d_monitor_req *sub = queue->subscribe(p, static_cast<unsigned>(interval_ms), threshold);
        return sub != nullptr ? sub->id() : 0;
    });
}

NEXAL_API int d_unsubscribe_param(d_object *param)
{
    return guarded(__func__, -1, [=] {
        d_param *p = dynamic_cast<d_param *>(param);
        d_req_queue *queue = queue_of(p);
        return queue != nullptr ? queue->unsubscribe(p) : -1;
    });
}

NEXAL_API d_req *d_last_param_update(void)
{
    return d_monitor_req::last_update();
}

} // extern "C"
