#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text helpers. Lengths, positions and "first N characters" count code
// points, never bytes. Invalid bytes are treated as one character each.
namespace qv::text {

std::size_t length(std::string_view s);
// The original's Copy: `count` characters from the 1-based character `start`.
std::string copy(std::string_view s, std::size_t start, std::size_t count);
std::string left(std::string_view s, std::size_t count);
std::string right(std::string_view s, std::size_t count);

std::u32string toUtf32(std::string_view s);
std::string fromUtf32(std::u32string_view s);
void appendUtf8(std::string& out, char32_t cp);
bool isValidUtf8(std::string_view s);
// ANSI (Windows-1252 / Latin-1) bytes to UTF-8 and back; characters outside
// Latin-1 become "?".
std::string latin1ToUtf8(std::string_view s);
std::string utf8ToLatin1(std::string_view s);

// Case of A-Z plus the accented Latin-1 letters (á, ç, õ, …).
std::string upper(std::string_view s);
std::string lower(std::string_view s);
char32_t upperChar(char32_t c);
char32_t lowerChar(char32_t c);
// A-Z only.
std::string asciiUpper(std::string_view s);
std::string asciiLower(std::string_view s);

// The original's Trim: removes characters up to and including space.
std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);
// The same rule without a copy: a view into `s`.
std::string_view trimmedView(std::string_view s);

std::string padLeft(std::string_view s, std::size_t width, char fill = ' ');
std::string padRight(std::string_view s, std::size_t width, char fill = ' ');

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// ASCII case-insensitive replacement of every occurrence.
std::string replaceAllIgnoreCase(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view needle);
// ASCII case-insensitive comparisons.
bool iequals(std::string_view a, std::string_view b);
bool icontains(std::string_view s, std::string_view needle);
std::size_t ifind(std::string_view s, std::string_view needle, std::size_t from = 0);

// Only the characters "0" to "9".
std::string digitsOnly(std::string_view s);

} // namespace qv::text
