#pragma once

// A command line: TCP, or the master side of the serial pseudo terminal.

#include "session.h"

namespace testpeer {

class CommandSession : public Session {
public:
    // Construct with the controller's lock held (the interpreter takes the initial user level).
    CommandSession(ScriptedController::Impl& impl, Line line, int number, boost::asio::posix::stream_descriptor stream,
                   bool echo);

protected:
    void begin() override;
    void received(const std::string& bytes) override;

private:
    CommandInterpreter interpreter_;
};

}  // namespace testpeer
