#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cipher/key.h"

// The three layers that carry a masked generated key inside a login message.
namespace orvel {

struct KeyFieldLayers {
    const KeyPair& first;   // Plain
    const KeyPair& second;  // Plain
    const KeyPair& third;   // Seal
};

KeyFieldLayers ClientKeyLayers();
KeyFieldLayers ServerKeyLayers();

// The sealed field, 8 to 16 bytes; when its eighth byte seals to zero the zero is its last byte.
std::string SealKeyField(const Key& masked, const KeyFieldLayers& layers);

// Opens `openLength` bytes of the field (zero-padded behind what `field` holds) and returns the
// first 8 bytes: the masked key.
Key OpenKeyField(std::span<const std::uint8_t> field, int openLength, const KeyFieldLayers& layers);

}  // namespace orvel
