#pragma once

// How the program's command line becomes the application's arguments: every argument after the
// program name, in order, as a UTF-8 text. Free of Qt so the Windows-only code can share it.

#include <string>
#include <string_view>
#include <vector>

// Converts a UTF-16 text to UTF-8. An absent (null) text, and an ill-formed one such as a lone
// surrogate, give an empty text.
std::string utf16ToUtf8(const char16_t* text);
std::string utf16ToUtf8(std::u16string_view text);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isWellFormedUtf8(std::string_view text);

// The arguments after the program name (argv[0]); one that is not well-formed UTF-8 becomes an
// empty text and leaves the others as they are.
std::vector<std::string> entryPointArguments(int argc, const char* const* argv);
