#include "monitor_req.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include "param.h"

namespace {
d_monitor_req *g_last_update = nullptr;
}

d_monitor_req::d_monitor_req(d_param *param)
    : d_req(d_req_type::monitor, param, false),
      due(now() + interval),
      param_(param),
      name_(param->full_name())
{
}

void d_monitor_req::advance_due(const utc_time &current)
{
    if (interval.is_negative() || interval.ticks() == 0) {
        due = current + boost::posix_time::microseconds(1);
        return;
    }
    if (due.is_special())
        due = current;
    if (due > current)
        return;
    const auto behind = (current - due).ticks();
    const auto steps = behind / interval.ticks() + 1;
    due += boost::posix_time::microseconds(steps * interval.total_microseconds());
}

d_monitor_req::utc_time d_monitor_req::now()
{
    return boost::posix_time::microsec_clock::universal_time();
}

d_monitor_req *d_monitor_req::last_update()
{
    return g_last_update;
}

void d_monitor_req::set_last_update(d_monitor_req *req)
{
    g_last_update = req;
}
