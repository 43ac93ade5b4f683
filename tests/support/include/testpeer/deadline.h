#ifndef TESTPEER_DEADLINE_H
#define TESTPEER_DEADLINE_H

namespace testpeer {

// How long the shared test helpers wait for something that is to happen
// (a value, a reply, a box, a page) before they give up. It is long enough
// for the sanitized build on a loaded two-core machine, where a connect,
// a window's build or a program's start takes many times what it takes on an
// idle one; every wait ends as soon as its condition holds, so a passing test
// takes no longer for it.
constexpr int kDeadlineMs = 120000;

} // namespace testpeer

#endif // TESTPEER_DEADLINE_H
