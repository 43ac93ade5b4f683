// Library version and compatibility check.
#ifndef NEXAL_VERSION_H
#define NEXAL_VERSION_H

class sdk_version
{
public:
    static constexpr unsigned short major = 2;
    static constexpr unsigned short minor = 3;

    // "2.3.0"
    static const char *text();
    // Null when a caller built for major.minor can use this library, else
    // the reason.
    static const char *check(unsigned short caller_major, unsigned short caller_minor);
};

#endif
