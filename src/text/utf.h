// Conversions between the program's UTF-8 texts and the UTF-16 of the system.
//
// Names and paths that come from Windows may hold unpaired UTF-16 surrogates.
// They travel inside the program as "wide-lossless" UTF-8 (WTF-8): an unpaired
// surrogate is written as its own three-byte sequence (ED A0..BF xx), so that a
// name read from the system converts back to exactly the same UTF-16 units.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

using Wide = std::u16string;
using WideView = std::u16string_view;

// UTF-16 -> WTF-8, lossless: unpaired surrogates become three-byte sequences.
std::string wtf8_from_wide(WideView wide);

// UTF-16 -> UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_from_wide_lossy(WideView wide);

// UTF-16 -> UTF-8; absent when the text holds an unpaired surrogate.
std::optional<std::string> utf8_from_wide_strict(WideView wide);

// True when the UTF-16 text has no unpaired surrogate.
bool is_valid_utf16(WideView wide);

// WTF-8 (and so UTF-8) -> UTF-16, exact inverse of wtf8_from_wide. Bytes that
// are not valid WTF-8 each become U+FFFD.
Wide wide_from_wtf8(std::string_view text);

// Appends the UTF-8 (WTF-8 for surrogates) encoding of one code point.
void append_code_point(std::string& out, char32_t cp);

// Decodes one code point of WTF-8 at `pos`, advancing `pos`; an invalid byte
// decodes as U+FFFD and advances by one.
char32_t next_code_point(std::string_view text, size_t& pos);

}  // namespace zv
