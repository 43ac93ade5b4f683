// Base64 codec for binary literals and command input and output data.
#ifndef NEXAL_BASE64_H
#define NEXAL_BASE64_H

#include <string>
#include <string_view>

// Results of base64_decode.
enum base64_result : int {
    base64_complete = 0,    // every character decoded
    base64_stopped = 1,     // an invalid character ended the data
    base64_padded = 2,      // the characters taken were padded to a multiple of 4
};

// Standard alphabet, "=" padding, no line breaks: the length is always a
// multiple of 4.
std::string base64_encode(std::string_view bytes);
void base64_encode_append(std::string &out, std::string_view bytes);

// Decodes text into bytes (replacing their content) and returns a
// base64_result. A character outside the alphabet and "=" ends the data; an
// "=" counts as a pad decoded as zero bits, and one that makes the characters
// taken number 3 modulo 4 ends the data too; the data is padded to a
// multiple of 4 characters and as many bytes as there were pads are dropped
// from the end.
int base64_decode(std::string_view text, std::string &bytes);

#endif
