/*
 * Converts between raw bytes and base64 text. Encoding packs three bytes into a 24-bit number and
 * cuts it into four 6-bit alphabet indexes. Decoding maps characters back through a reverse table,
 * collects the sextets in a scratch string, pads that to whole groups and only then writes the
 * bytes.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace {
const char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers lie outside the sextet range 0 to 63, so neither can be mistaken for data.
constexpr std::uint8_t k_invalid = 255;
constexpr std::uint8_t k_pad = 64;

std::array<std::uint8_t, 256> make_decode_table()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(k_invalid);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(k_alphabet[i])] = static_cast<std::uint8_t>(i);
    table[static_cast<unsigned char>('=')] = k_pad;
    return table;
}

const std::array<std::uint8_t, 256> k_decode = make_decode_table();
} // namespace

void base64_encode_append(std::string &out, std::string_view bytes)
{
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters.
    const std::size_t groups = (bytes.size() + 2) / 3;
    const std::size_t start = out.size();
    // Growing may move the buffer, so bytes must not view out itself, and dst is taken only
    // afterwards.
    out.resize(start + groups * 4);
    char *dst = &out[start];
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t(src[i]) << 16) | (std::uint32_t(src[i + 1]) << 8) | src[i + 2];
        *dst++ = k_alphabet[(n >> 18) & 63];
        *dst++ = k_alphabet[(n >> 12) & 63];
        *dst++ = k_alphabet[(n >> 6) & 63];
        *dst++ = k_alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // A single byte fills two characters, the second ending in four zero bits: "M" (0x4D) gives
    // indexes 19 and 16, hence "TQ==".
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t(src[i]) << 16;
        *dst++ = k_alphabet[(n >> 18) & 63];
        *dst++ = k_alphabet[(n >> 12) & 63];
        *dst++ = '=';
        *dst++ = '=';
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t(src[i]) << 16) | (std::uint32_t(src[i + 1]) << 8);
        *dst++ = k_alphabet[(n >> 18) & 63];
        *dst++ = k_alphabet[(n >> 12) & 63];
        *dst++ = k_alphabet[(n >> 6) & 63];
        *dst++ = '=';
    }
}

std::string base64_encode(std::string_view bytes)
{
    std::string out;
    base64_encode_append(out, bytes);
    return out;
}

int base64_decode(std::string_view text, std::string &bytes)
{
    int result = base64_complete;
    std::string sextets;
    // Padding below adds at most three sextets.
    sextets.reserve(text.size() + 3);
    std::size_t pads = 0;
    for (const char c : text) {
        const std::uint8_t v = k_decode[static_cast<unsigned char>(c)];
        if (v == k_invalid) {
            result = base64_stopped;
            break;
        }
        if (v == k_pad) {
            ++pads;
            sextets.push_back(0);
            // A pad in third place closes the group: "QQ==" stops here with three sextets and one
            // pad.
            if (sextets.size() % 4 == 3)
                break;
            continue;
        }
        sextets.push_back(static_cast<char>(v));
    }
    if (sextets.size() % 4 != 0) {
        while (sextets.size() % 4 != 0) {
            sextets.push_back(0);
            ++pads;
        }
        // This replaces base64_stopped when an invalid character cut a group short. "QQ==" also
        // ends here: its fourth sextet is added above as the second pad.
        result = base64_padded;
    }

    // Sized for whole groups first, then trimmed by the pads: "QQ==" gives 3 - 2 = 1 byte.
    const std::size_t decoded = sextets.size() / 4 * 3;
    bytes.resize(decoded);
    char *dst = bytes.empty() ? nullptr : &bytes[0];
    for (std::size_t i = 0; i < sextets.size(); i += 4) {
        const std::uint32_t n = (std::uint32_t(static_cast<unsigned char>(sextets[i])) << 18) |
                                (std::uint32_t(static_cast<unsigned char>(sextets[i + 1])) << 12) |
                                (std::uint32_t(static_cast<unsigned char>(sextets[i + 2])) << 6) |
                                std::uint32_t(static_cast<unsigned char>(sextets[i + 3]));
        *dst++ = static_cast<char>((n >> 16) & 0xFF);
        *dst++ = static_cast<char>((n >> 8) & 0xFF);
        *dst++ = static_cast<char>(n & 0xFF);
    }
    // More pads than bytes (a text of nothing but "=") leaves no bytes.
    bytes.resize(pads < decoded ? decoded - pads : 0);
    return result;
}
