// The Windows-access seam, WMI and credentials part: a child whose standard
// output the program reads, WMI queries with their result rows and method
// calls on object paths, and the credential store.
//
// Same rules as os/sys.h: one thin primitive per system call, no Win32 types,
// UTF-16 texts, Win32 error codes (HRESULTs for the WMI calls). The WMI
// services come from sys::wbem_connect_server.
#pragma once

#include <cstdint>
#include <vector>

#include "os/sys.h"

namespace zv::sys {

namespace wmi {
// IWbemServices::ExecQuery flags.
inline constexpr uint32_t flag_return_immediately = 0x10;
inline constexpr uint32_t flag_forward_only = 0x20;
// IEnumWbemClassObject::Next: no time limit.
inline constexpr uint32_t infinite = 0xFFFFFFFFu;
// Success codes of Next: rows delivered as asked (WBEM_S_NO_ERROR), fewer or
// none because the rows are exhausted (WBEM_S_FALSE), none in time
// (WBEM_S_TIMEDOUT).
inline constexpr uint32_t s_no_error = 0;
inline constexpr uint32_t s_false = 1;
inline constexpr uint32_t s_timedout = 0x40004;
}  // namespace wmi

namespace cred {
// ERROR_NOT_FOUND: no credential matches (CredEnumerateW, CredDeleteW).
inline constexpr uint32_t err_not_found = 1168;
// ERROR_INVALID_FLAGS.
inline constexpr uint32_t err_invalid_flags = 1004;
// CRED_TYPE_GENERIC, CRED_TYPE_DOMAIN_PASSWORD.
inline constexpr uint32_t type_generic = 1;
inline constexpr uint32_t type_domain_password = 2;
}  // namespace cred

// ERROR_BROKEN_PIPE: the write end of a pipe is closed and its data are read.
inline constexpr uint32_t err_broken_pipe = 109;

// ---- A child with captured standard output ---------------------------------

// CreatePipe, CreateFileW("NUL") and CreateProcessW with
// PROC_THREAD_ATTRIBUTE_HANDLE_LIST: the child's standard output is the
// pipe's write end, its standard input (when `child_spec.stdin_null`) and its
// standard error the null device, and those handles are the only ones it
// inherits (`child_spec.output_null` is not looked at). The parent keeps only the
// pipe's read end (`output`) and the child's process handle (`process`); the
// write end is closed here, so the pipe ends when the child and its own
// children have closed their copies.
uint32_t create_process_captured(const ChildSpec& child_spec, Handle& process, Handle& output);

// ReadFile(pipe, data, size, &read, nullptr) on the read end of a pipe: waits
// until the child writes or the pipe ends. ERROR_BROKEN_PIPE once everything
// written is read and the write end is closed.
uint32_t read_pipe(const Handle& pipe, uint8_t* data, uint32_t size, uint32_t& read);

// ---- WMI queries and methods -----------------------------------------------

// IWbemServices::ExecQuery("WQL", query, flags, nullptr, &rows).
uint32_t wbem_exec_query(const ComObject& services, WideView query, uint32_t flags, ComObject& rows);

// IEnumWbemClassObject::Next(timeout_ms, 1, &row, &returned): one row at a
// time. Returns the call's HRESULT; `row` is set when `returned` is 1.
uint32_t wbem_next(const ComObject& rows, uint32_t timeout_ms, ComObject& row, uint32_t& returned);

// IWbemServices::ExecMethod(object_path, method, 0, nullptr, nullptr, nullptr,
// nullptr): no input parameters, no output parameters asked for, no call
// result object. The HRESULT of the call (a method that ran and failed gives
// its failure; the method's own return value is not read).
uint32_t wbem_exec_method(const ComObject& services, WideView object_path, WideView method);

// ---- Credentials -----------------------------------------------------------

// One credential of an enumeration: its target name exactly as stored
// (possibly ill-formed UTF-16) and its type.
struct CredentialEntry {
  Wide target_name;
  uint32_t type = 0;
  bool operator==(const CredentialEntry&) const = default;
};

// CredEnumerateW(filter, flags, &count, &list), the entries copied in the
// order returned and the list freed with CredFree. The last error on failure
// (ERROR_NOT_FOUND when nothing matches).
uint32_t cred_enumerate(WideView filter, uint32_t flags, std::vector<CredentialEntry>& out);

// CredDeleteW(target_name, type, flags); the last error on failure.
uint32_t cred_delete(WideView target_name, uint32_t type, uint32_t flags);

}  // namespace zv::sys
