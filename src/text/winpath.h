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

// True for a name that the system changes outside the extended-length form:
// one that ends in a dot or a blank (trimmed there: "WINWORD.EXE." names
// WINWORD.EXE), or a DOS device name alone or with an extension ("NUL",
// "con.txt", "COM1"). "." and ".." are no names.
bool needs_exact_name(std::string_view name);

// The form of an absolute path handed to the file calls. It becomes the
// extended-length form ("\\?\C:\...", "\\?\UNC\server\share\...") with "." and
// ".." resolved, separators written '\' and a final separator kept, when the
// short form cannot name it: from 248 UTF-16 units on (the shortest limit of
// the short form, a folder's), or when a component needs_exact_name. Other
// paths, relative ones and paths already in a "\\?\" or "\\.\" form stay as
// they are.
std::string to_extended_length(std::string_view path);

}  // namespace zv::winpath
