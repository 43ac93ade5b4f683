// d_monitor_req: the record of a parameter subscription (request kind 7).
#ifndef NEXAL_MONITOR_REQ_H
#define NEXAL_MONITOR_REQ_H

#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "request.h"

struct d_param;

// One subscription per parameter and system, kept in the subscription list
// of the root system's queue. It is never silent and is reused: after each
// completion it returns to queued and waits for the next value.
//
// The request queue reads and writes the fields below (polling, re-sending
// after a connect, ending with the system); the monitoring-line dispatch of
// the TCP link looks subscriptions up by name and hands them the pushed
// lines through on_reply. The telegrams, the reply handling and the
// interval and threshold rules are those of the subscription kind, which
// overrides write_request, on_reply, fail, wait and cancel.
struct d_monitor_req : d_req
{
    using utc_time = boost::posix_time::ptime;
    using duration = boost::posix_time::time_duration;

    explicit d_monitor_req(d_param *param);

    d_param *param() const { return param_; }
    // The parameter's full name, by which pushed telegrams find it.
    const std::string &name() const { return name_; }

    // True: the value is polled on the command line; false: the monitoring
    // line pushes it.
    bool polled = true;
    // A polled value has been delivered since the subscription was (re)armed.
    bool reported = false;
    // Time between two polls (at least 50 ms).
    duration interval = boost::posix_time::milliseconds(50);
    // When the next poll is due (UTC).
    utc_time due;

    // Adds the interval as many times as needed to bring the due time later
    // than now.
    void advance_due(const utc_time &now);

    // The current UTC time with microsecond resolution.
    static utc_time now();

    // The subscription whose value completed most recently
    // (d_last_param_update); reset to null when it is purged from its queue.
    static d_monitor_req *last_update();
    static void set_last_update(d_monitor_req *req);

private:
    d_param *param_;
    std::string name_;
};

#endif
