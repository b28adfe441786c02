#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Bit arrays, little-endian integers, fixed-width number text and date arithmetic.
class KelMain {
public:
    static bool GetBitArray(const std::vector<int>& a, int n);
    static bool GetBitArray(const std::uint8_t* a, std::size_t size, int n);
    static void SetBitArray(std::vector<int>& a, int n);
    static void SetBitArray(std::uint8_t* a, std::size_t size, int n);
    static void UnsetBitArray(std::vector<int>& a, int n);
    static void UnsetBitArray(std::uint8_t* a, std::size_t size, int n);

    static void SetByteFromInt(std::vector<std::uint8_t>& bin, int value, std::size_t pos);
    static int GetByteToInt(const std::vector<std::uint8_t>& bin, std::size_t pos);
    static int GetByteTo3Byte(const std::vector<std::uint8_t>& bin, std::size_t pos);
    static int GetByteToShort(const std::vector<std::uint8_t>& bin, std::size_t pos);

    // `num` with exactly `zero` digits in base `radix` (2, 8, 10 or 16), zero-padded; a number too
    // large shows as the largest that fits.
    static std::string KelNumberString(long long num, int zero, int radix);

    // The moment `t` plus `d` days (negative goes back); a fraction of a day counts to the nearest
    // millisecond.
    static std::chrono::system_clock::time_point KelAddDays(std::chrono::system_clock::time_point t, double d);
};
