/*
 * Converts between UTF-8 and cp932 with iconv, opening a fresh converter on each call and closing
 * it when the call ends. The UTF-8 to cp932 direction is strict and reports the first failing
 * character. The cp932 to UTF-8 direction never fails: it replaces each byte it cannot convert
 * with U+FFFD. TextUpTo bounds the fixed-size name fields.
 */
#include "store/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace orvel {
namespace {

class Converter {
public:
    // iconv_open signals failure with (iconv_t)-1, which this constructor turns into an exception.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert between UTF-8 and CP932");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns false at an input it cannot convert, with `in` there.
    bool Run(std::string_view& in, std::string& out) {
        // Four output bytes per input byte are more than either direction needs, because a cp932
        // character of 1 or 2 bytes becomes at most 3 UTF-8 bytes. One iconv call therefore covers
        // the whole input.
        std::vector<char> chunk(4 * in.size() + 16);
        // iconv takes a non-const char** but only reads the input.
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = chunk.data();
        std::size_t dstLeft = chunk.size();
        const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        out.append(chunk.data(), static_cast<std::size_t>(dst - chunk.data()));
        // Removes only what iconv consumed, so on failure `in` starts at the byte that stopped it.
        in.remove_prefix(in.size() - srcLeft);
        return rc != static_cast<std::size_t>(-1);
    }

private:
    iconv_t cd_;
};

// Reads the sequence length from the lead byte's high bits. A continuation byte or an invalid byte
// counts as 1.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::string* whyNot) {
    Converter converter("CP932", "UTF-8");
    std::string out;
    std::string_view rest = utf8;
    if (converter.Run(rest, out)) return out;
    if (whyNot) {
        // The character is named only for EILSEQ on a multi-byte sequence. A truncated sequence at
        // the end (EINVAL) or a failing single byte is reported as invalid UTF-8.
        const std::size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(rest.front())), rest.size());
        const std::string_view bad = rest.substr(0, n);
        *whyNot = (errno == EILSEQ && n > 1) ? "the character \"" + std::string(bad) + "\" cannot be written in cp932"
                                             : "the text is not valid UTF-8";
    }
    return std::nullopt;
}

std::string Cp932Text(std::string_view utf8) {
    std::string why;
    auto text = Utf8ToCp932(utf8, &why);
    if (!text) throw std::logic_error("program text not in cp932: " + why);
    return *text;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    Converter converter("UTF-8", "CP932");
    std::string out;
    std::string_view rest = cp932;
    // Each failure emits U+FFFD and skips exactly one byte, so the loop always advances. A bad
    // two-byte pair may turn into a replacement followed by its second byte read alone.
    while (!converter.Run(rest, out)) {
        out += "\xEF\xBF\xBD";
        rest.remove_prefix(1);
    }
    return out;
}

// For example, "ab\0cd" with limit 4 gives "ab", and "abcdef" with limit 4 gives "abcd".
std::string_view TextUpTo(std::string_view text, std::size_t limit) {
    text = text.substr(0, limit);
    return text.substr(0, text.find('\0'));
}

}  // namespace orvel
