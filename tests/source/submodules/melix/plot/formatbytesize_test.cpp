// Byte counts as text.

#include <MelixPlot/formatbytesize.h>

#include <gtest/gtest.h>

namespace {

TEST(FormatByteSize, UnitsAndRounding)
{
    // As a qint64 this makes each product below 64-bit: 2 * kB * kB * kB * kB is 2199023255552,
    // which a 32-bit int cannot hold.
    const qint64 kB = 1024;
    // Negative counts stay in bytes whatever their size, and GB is the largest unit, so larger
    // values only get a longer number.
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {-5, "-5 Bytes"},
        {-1048576, "-1048576 Bytes"},
        {1024, "1.00 kB"},
        {1536, "1.50 kB"},
        // The unit is chosen before the value is rounded.
        {1048575, "1024.00 kB"},
        {1048576, "1.00 MB"},
        {5 * kB * kB + 256 * kB, "5.25 MB"},
        {kB * kB * kB, "1.00 GB"},
        {2 * kB * kB * kB * kB, "2048.00 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatByteSize(c.bytes).toStdString(), c.text) << c.bytes;
}

} // namespace
