#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cipher/key.h"

namespace orvel {

enum class CipherMode : int { Plain = 0, Seal = 1, Open = -1 };

// The one byte that all 16 key bytes and 0xCF fold into.
std::uint8_t EffectiveKeyByte(const Key& key1, const Key& key2);

// How long Seal makes these bytes, so callers can size their buffer.
std::size_t SealedLength(std::span<const std::uint8_t> input, const Key& key1, const Key& key2);

// Transforms the first `length` bytes of `buffer` in place and writes a zero byte behind the
// result; returns the result's length. Seal needs room for SealedLength() + 1 bytes, the other
// modes for length + 1; a smaller buffer is a caller's mistake (std::length_error).
std::size_t CipherBytes(std::span<std::uint8_t> buffer, int length, const Key& key1, const Key& key2,
                        CipherMode mode);

// Seals a text for a zero-terminated message. Unlike a bare Seal, a last byte that seals to zero
// is escaped as well, so the terminator cannot swallow it; Open reads both forms alike.
std::string SealText(std::string_view text, const Key& key1, const Key& key2);
// SealText into `out`, which needs SealedTextLength() + 1 bytes (std::length_error otherwise);
// returns the sealed length. Nothing is allocated, so a relay can seal once per recipient.
std::size_t SealTextInto(std::string_view text, const Key& key1, const Key& key2, std::span<std::uint8_t> out);
std::size_t SealedTextLength(std::string_view text, const Key& key1, const Key& key2);

// The Plain transform over every byte of a file image, in place.
void FileBlockCipher(std::span<std::uint8_t> bytes, const Key& key1, const Key& key2);

}  // namespace orvel
