/*
 * Every transform XORs each byte with a single key byte folded from two keys. Plain is the bare
 * XOR. Seal also escapes a result byte that equals the blank, or that is zero anywhere but last,
 * as a blank followed by a marker, and Open turns each such pair back into one byte. The buffer
 * forms work in place and write a zero terminator after the result. SealText and SealTextInto
 * write forward into a separate buffer and escape a trailing zero as well.
 */
#include "cipher/cipher_bytes.h"

#include <algorithm>
#include <stdexcept>

namespace orvel {
namespace {

constexpr std::uint8_t Blank = 0x20;
constexpr std::uint8_t EscapedZero = 0x10;
constexpr std::uint8_t EscapedBlank = 0x31;

// The +1 is the terminator that every buffer form writes after its result.
void RequireRoom(std::span<std::uint8_t> buffer, std::size_t resultLength) {
    if (buffer.size() < resultLength + 1) {
        throw std::length_error("CipherBytes: buffer too small for the result and its terminator");
    }
}

// A zero in the last place is left as is by Seal, so SealedLength does not count it.
bool NeedsEscape(std::uint8_t e, bool last) { return e == Blank || (e == 0 && !last); }

std::size_t EscapeCount(std::span<const std::uint8_t> input, std::uint8_t k) {
    std::size_t count = 0;
    // Counting needs k, because the escape depends on the XORed value and not on the input byte.
    for (std::size_t i = 0; i < input.size(); ++i) count += NeedsEscape(input[i] ^ k, i + 1 == input.size()) ? 1U : 0U;
    return count;
}

std::size_t Xor(std::span<std::uint8_t> buffer, std::size_t n, std::uint8_t k) {
    for (std::size_t i = 0; i < n; ++i) buffer[i] ^= k;
    return n;
}

// Written from the right so that the escapes can grow the text in place.
std::size_t Seal(std::span<std::uint8_t> buffer, std::size_t n, std::uint8_t k) {
    const std::size_t extra = EscapeCount(buffer.first(n), k);
    RequireRoom(buffer, n + extra);
    // w is never below r+1 before byte r is handled, so writes land only on bytes already read.
    // For example, two bytes sealing to 0x20 and 0x41 give 20 31 41.
    std::size_t w = n + extra;
    for (std::size_t r = n; r-- > 0;) {
        const std::uint8_t e = buffer[r] ^ k;
        if (NeedsEscape(e, r + 1 == n)) {
            buffer[--w] = (e == 0) ? EscapedZero : EscapedBlank;
            buffer[--w] = Blank;
        } else {
            buffer[--w] = e;
        }
    }
    return n + extra;
}

// The result never outgrows the input, so it is compacted in place.
std::size_t Open(std::span<std::uint8_t> buffer, std::size_t n, std::uint8_t k) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < n;) {
        // w never passes r, so compacting in place overwrites only bytes already read.
        std::uint8_t b = buffer[r++];
        if (b == Blank) {
            if (r == n) break;  // a lone blank at the end has no partner and is dropped
            // Any partner byte other than EscapedZero gives a blank, not only EscapedBlank.
            b = (buffer[r++] == EscapedZero) ? 0x00 : Blank;
        }
        buffer[w++] = b ^ k;
    }
    return w;
}

}  // namespace

std::uint8_t EffectiveKeyByte(const Key& key1, const Key& key2) {
    std::uint8_t k = 0xCF;
    // Every byte of both keys is XORed in, so swapping the keys, or moving a byte between them at
    // the same index, gives the same k.
    for (std::size_t i = 0; i < KeySize; ++i) k = static_cast<std::uint8_t>(k ^ key1[i] ^ key2[i]);
    return k;
}

std::size_t SealedLength(std::span<const std::uint8_t> input, const Key& key1, const Key& key2) {
    return input.size() + EscapeCount(input, EffectiveKeyByte(key1, key2));
}

std::size_t CipherBytes(std::span<std::uint8_t> buffer, int length, const Key& key1, const Key& key2,
                        CipherMode mode) {
    // A negative length counts as 0; the result is then only the terminator at buffer[0].
    const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
    RequireRoom(buffer, n);
    const std::uint8_t k = EffectiveKeyByte(key1, key2);
    std::size_t result = 0;
    switch (mode) {
        case CipherMode::Plain: result = Xor(buffer, n, k); break;
        case CipherMode::Seal: result = Seal(buffer, n, k); break;
        case CipherMode::Open: result = Open(buffer, n, k); break;
    }
    // The terminator index equals the returned length, which RequireRoom has already checked.
    buffer[result] = 0;
    return result;
}

std::size_t SealedTextLength(std::string_view text, const Key& key1, const Key& key2) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const std::uint8_t k = EffectiveKeyByte(key1, key2);
    // EscapeCount leaves a last byte that seals to zero unescaped, but SealTextInto escapes it, so
    // one more byte is added.
    const bool lastSealsToZero = !text.empty() && (bytes.back() ^ k) == 0;
    return text.size() + EscapeCount(bytes, k) + (lastSealsToZero ? 1 : 0);
}

// One forward pass from the text into `out`: the text is not touched, so no in-place tricks.
std::size_t SealTextInto(std::string_view text, const Key& key1, const Key& key2, std::span<std::uint8_t> out) {
    // 2n+2 covers every byte escaped plus the terminator, so the exact length is computed only for
    // a smaller buffer.
    if (out.size() < 2 * text.size() + 2) RequireRoom(out, SealedTextLength(text, key1, key2));
    const std::uint8_t k = EffectiveKeyByte(key1, key2);
    std::size_t w = 0;
    for (const char c : text) {
        const std::uint8_t e = static_cast<std::uint8_t>(c) ^ k;
        if (e == Blank || e == 0) {
            out[w++] = Blank;
            out[w++] = (e == 0) ? EscapedZero : EscapedBlank;
        } else {
            out[w++] = e;
        }
    }
    out[w] = 0;
    return w;
}

std::string SealText(std::string_view text, const Key& key1, const Key& key2) {
    // The +1 makes room for the terminator SealTextInto writes; resize then drops it from the
    // string.
    std::string sealed(SealedTextLength(text, key1, key2) + 1, '\0');
    sealed.resize(SealTextInto(text, key1, key2, {reinterpret_cast<std::uint8_t*>(sealed.data()), sealed.size()}));
    return sealed;
}

void FileBlockCipher(std::span<std::uint8_t> bytes, const Key& key1, const Key& key2) {
    // The span is used in full: there is no terminator and no escaping, so the size is unchanged.
    Xor(bytes, bytes.size(), EffectiveKeyByte(key1, key2));
}

}  // namespace orvel
