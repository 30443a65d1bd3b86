// Windows path handling of our own: the host build never lets std::filesystem
// interpret a Windows path.
//
// Paths are WTF-8 texts. Both '\' and '/' separate components when reading a
// path; joins always write '\'.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::winpath {

bool is_separator(char c);

// Splits a path into its non-empty components. A drive prefix ("C:") is the
// first component; a UNC prefix ("\\server\share") gives "\\server\share" as
// first component; an extended-length prefix ("\\?\") is dropped first.
std::vector<std::string> components(std::string_view path);

// The text after the last separator (the whole text when there is none).
std::string_view file_name(std::string_view path);

// The path without its last component and the separators before it; absent
// when the path has no parent ("C:\", "C:", "\\server\share", "name", "").
std::optional<std::string> parent(std::string_view path);

// "C:\x" style (a drive letter, ':' and a separator) or "\\server\share\x".
bool is_absolute(std::string_view path);

// "C:\" or "C:" (optionally followed by separators only).
bool is_drive_root(std::string_view path);

// Joins `base` and `rest` with exactly one '\' between them. Absent when the
// base folder is empty: a path is never built against the current directory.
std::optional<std::string> join(std::string_view base, std::string_view rest);

// Compares two paths component by component, letters folded by full
// lower-casing; '\' and '/' are the same, repeated separators count once.
bool equal(std::string_view a, std::string_view b);

// The form handed to the system: an absolute drive path of 248 characters or
// more becomes "\\?\C:\...", a UNC path "\\?\UNC\server\share\...", with '/'
// turned into '\'. Shorter paths and paths already in that form stay as they are.
std::string to_extended_length(std::string_view path);

}  // namespace zv::winpath
