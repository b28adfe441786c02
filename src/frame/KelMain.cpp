/*
 * Packs and unpacks small values: single bits in int or byte arrays, little-endian integers in
 * byte vectors, fixed-width number text and day offsets on a clock. The bit methods locate a bit
 * with Address and check it with Valid, so a bit outside the array reads as false and writes to it
 * do nothing. No state is kept between calls.
 */
#include "KelMain.h"

#include <algorithm>
#include <cmath>

namespace {

// Element and bit of bit n in elements of `width` bits; the index is truncated toward zero, so -1
// falls in element 0 at a bit outside it.
struct BitAddress {
    long index;
    int bit;
};
// For n = 37 and width 32 this gives index 1, bit 5; for n = -1 it gives index 0, bit -1, which
// Valid turns down because of the bit.
BitAddress Address(int n, int width) {
    const long index = n / width;
    return {index, static_cast<int>(n - index * width)};
}
bool Valid(const BitAddress& at, std::size_t size, int width) {
    return at.index >= 0 && static_cast<std::size_t>(at.index) < size && at.bit >= 0 && at.bit < width;
}

} // namespace

bool KelMain::GetBitArray(const std::vector<int>& a, int n) {
    const BitAddress at = Address(n, 32);
    return Valid(at, a.size(), 32) && ((static_cast<unsigned>(a[static_cast<std::size_t>(at.index)]) >> at.bit) & 1u) != 0;
}

bool KelMain::GetBitArray(const std::uint8_t* a, std::size_t size, int n) {
    const BitAddress at = Address(n, 8);
    return Valid(at, size, 8) && ((a[at.index] >> at.bit) & 1u) != 0;
}

void KelMain::SetBitArray(std::vector<int>& a, int n) {
    const BitAddress at = Address(n, 32);
    if (Valid(at, a.size(), 32)) {
        // The work is done in unsigned because bit 31 is the sign bit of an int.
        a[static_cast<std::size_t>(at.index)] =
            static_cast<int>(static_cast<unsigned>(a[static_cast<std::size_t>(at.index)]) | (1u << at.bit));
    }
}

void KelMain::SetBitArray(std::uint8_t* a, std::size_t size, int n) {
    const BitAddress at = Address(n, 8);
    if (Valid(at, size, 8)) {
        a[at.index] = static_cast<std::uint8_t>(a[at.index] | (1u << at.bit));
    }
}

void KelMain::UnsetBitArray(std::vector<int>& a, int n) {
    const BitAddress at = Address(n, 32);
    if (Valid(at, a.size(), 32)) {
        a[static_cast<std::size_t>(at.index)] =
            static_cast<int>(static_cast<unsigned>(a[static_cast<std::size_t>(at.index)]) & ~(1u << at.bit));
    }
}

void KelMain::UnsetBitArray(std::uint8_t* a, std::size_t size, int n) {
    const BitAddress at = Address(n, 8);
    if (Valid(at, size, 8)) {
        a[at.index] = static_cast<std::uint8_t>(a[at.index] & ~(1u << at.bit));
    }
}

void KelMain::SetByteFromInt(std::vector<std::uint8_t>& bin, int value, std::size_t pos) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01. Bytes that would fall past the end
    // are dropped.
    for (std::size_t i = 0; i < 4 && pos + i < bin.size(); ++i) {
        bin[pos + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

namespace {
// Bytes past the end count as zero, so a short buffer gives a smaller number, not an error.
std::uint32_t ReadLittle(const std::vector<std::uint8_t>& bin, std::size_t pos, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count && pos + i < bin.size(); ++i) {
        value |= static_cast<std::uint32_t>(bin[pos + i]) << (8 * i);
    }
    return value;
}
} // namespace

int KelMain::GetByteToInt(const std::vector<std::uint8_t>& bin, std::size_t pos) {
    return static_cast<int>(ReadLittle(bin, pos, 4));
}
int KelMain::GetByteTo3Byte(const std::vector<std::uint8_t>& bin, std::size_t pos) {
    return static_cast<int>(ReadLittle(bin, pos, 3));
}
// Two bytes are not sign-extended: FF FF gives 65535, not -1. Only the four-byte read can return a
// negative number.
int KelMain::GetByteToShort(const std::vector<std::uint8_t>& bin, std::size_t pos) {
    return static_cast<int>(ReadLittle(bin, pos, 2));
}

std::string KelMain::KelNumberString(long long num, int zero, int radix) {
    if (zero <= 0 || (radix != 2 && radix != 8 && radix != 10 && radix != 16)) {
        return {};
    }
    long long max = 1;
    // Multiplying stops once max passes 2^55, so even base 16 keeps it within 2^59 and it cannot
    // overflow.
    for (int i = 0; i < zero && max <= (1LL << 55); ++i) {
        max *= radix;
    }
    // With three decimal digits max is 1000, so 1234 shows as 999; a negative number shows as
    // zero.
    const long long shown = std::clamp(num, 0LL, max - 1);
    std::string digits;
    for (long long rest = shown; rest > 0; rest /= radix) {
        digits.insert(digits.begin(), "0123456789abcdef"[rest % radix]);
    }
    // Padding by the full width and cutting from the right covers every length: 7 in three digits
    // becomes "0007", then "007". Zero leaves digits empty and is made of padding alone.
    digits.insert(0, static_cast<std::size_t>(zero), '0');
    return digits.substr(digits.size() - static_cast<std::size_t>(zero));
}

std::chrono::system_clock::time_point KelMain::KelAddDays(std::chrono::system_clock::time_point t, double d) {
    const auto milliseconds = std::chrono::milliseconds(std::llround(d * 86'400'000.0));
    return t + std::chrono::duration_cast<std::chrono::system_clock::duration>(milliseconds);
}
