// Failures as values, and their texts.
//
// Two text forms exist:
//   - file, registry and program-start failures: the system's description of
//     the Win32 code, a space and "(os error <code>)";
//   - process-termination, credential and WMI failures (HRESULTs): the
//     description, a space and the code as "(0x8007000E)" (eight upper-case
//     hexadecimal digits); the code alone when the system has no text, so
//     that such a failure never reads as nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zv {

// A failed call that returns success or a failure text.
struct Failure {
  std::string text;
  bool operator==(const Failure&) const = default;
};

// Success (empty) or a failure text.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status fail(std::string text) { return Status(Failure{std::move(text)}); }
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return failure_.text; }

 private:
  explicit Status(Failure f) : failure_(std::move(f)), failed_(true) {}
  Failure failure_;
  bool failed_ = false;
};

// A value or a failure text.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure f) : v_(std::move(f)) {}    // NOLINT
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const std::string& error() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, Failure> v_;
};

// "<description> (os error <code>)"; the description is the system's text with
// trailing white space removed (left out, with its space, when there is none).
[[nodiscard]] std::string os_error_text(uint32_t code);

// A Win32 last-error code as an HRESULT: 0x80070000 plus its low 16 bits.
[[nodiscard]] uint32_t hresult_from_win32(uint32_t code);

// "<description> (0x80070005)": the system's description of an HRESULT,
// trailing white space removed, and the code; "(0x80070005)" alone when the
// system has no text.
[[nodiscard]] std::string hresult_text(uint32_t hr);

// A COM failure's text: the thread's COM error object's description (and the
// code, in the same form) when the failing call left one, else hresult_text.
[[nodiscard]] std::string com_error_text(uint32_t hr);

// The failure of a routine given a path or name that holds a NUL character:
// no system call can name it (cut at the NUL it would name its parent), so
// it is refused. In the current language.
[[nodiscard]] std::string nul_in_path_text();
[[nodiscard]] bool holds_nul(std::string_view text);

// An internal error that must never happen (a broken invariant): ends the
// process with exit code 101 and no message. On a thread that called
// `end_thread_on_internal_error` it ends that thread only: it throws
// `InternalError`, which the thread's body catches.
[[noreturn]] void fatal_internal_error(const char* what);

struct InternalError {
  const char* what = "";
};
// Marks the calling thread as a worker whose internal errors end it alone.
void end_thread_on_internal_error();

// Removes trailing white space (ASCII blanks, tabs, CR, LF).
[[nodiscard]] std::string trim_trailing_space(std::string text);

}  // namespace zv
