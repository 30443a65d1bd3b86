// WMI queries, their rows and method calls, and the child whose standard
// output the program reads (the task list).
#include "os/win32/com_support.h"  // first: windows.h before the other system headers

#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <vector>

#include "os/sys_wmi.h"
#include "os/win32/attribute_list.h"

namespace zv::sys {

namespace {

using win::as;
using win::Bstr;
using win::hr;

// A kernel handle closed when it goes out of scope (unless released).
class LocalHandle {
 public:
  LocalHandle() = default;
  LocalHandle(const LocalHandle&) = delete;
  LocalHandle& operator=(const LocalHandle&) = delete;
  ~LocalHandle() { reset(); }
  HANDLE* out() { return &value_; }
  HANDLE get() const { return value_; }
  bool valid() const { return value_ != nullptr && value_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE h = value_;
    value_ = nullptr;
    return h;
  }
  void reset() {
    if (valid()) CloseHandle(value_);
    value_ = nullptr;
  }

 private:
  HANDLE value_ = nullptr;
};

}  // namespace

uint32_t create_process_captured(const ChildSpec& child_spec, Handle& process, Handle& output) {
  process.reset();
  output.reset();
  if (win::holds_nul(child_spec.program) || win::holds_nul(child_spec.command_line)) return ERROR_INVALID_NAME;
  std::wstring program = win::wstr(child_spec.program);
  std::vector<wchar_t> command_line(child_spec.command_line.begin(), child_spec.command_line.end());
  command_line.push_back(L'\0');

  // Both pipe ends start out not inheritable; only the write end becomes
  // inheritable, and the handle list below hands the child that end and the
  // null device and nothing else.
  LocalHandle read_end;
  LocalHandle write_end;
  if (!CreatePipe(read_end.out(), write_end.out(), nullptr, 0)) return GetLastError();
  if (!SetHandleInformation(write_end.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return GetLastError();
  }
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.bInheritHandle = TRUE;
  LocalHandle null_device;
  *null_device.out() = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr);
  if (!null_device.valid()) return GetLastError();

  win::AttributeList attributes(1);
  if (attributes.get() == nullptr) return attributes.error();
  HANDLE inherited[2] = {write_end.get(), null_device.get()};
  if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 sizeof inherited, nullptr, nullptr)) {
    return GetLastError();
  }

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = child_spec.stdin_null ? null_device.get() : GetStdHandle(STD_INPUT_HANDLE);
  si.StartupInfo.hStdOutput = write_end.get();
  si.StartupInfo.hStdError = null_device.get();
  si.lpAttributeList = attributes.get();

  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      child_spec.creation_flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                      &si.StartupInfo, &pi)) {
    return GetLastError();
  }
  // The parent's copy of the write end goes now: otherwise the pipe would
  // never end.
  write_end.reset();
  CloseHandle(pi.hThread);
  process = Handle(win::to_value(pi.hProcess), true);
  output = Handle(win::to_value(read_end.release()), true);
  return err::success;
}

uint32_t read_pipe(const Handle& pipe, uint8_t* data, uint32_t size, uint32_t& read) {
  read = 0;
  DWORD n = 0;
  if (!ReadFile(win::handle(pipe), data, size, &n, nullptr)) return GetLastError();
  read = n;
  return err::success;
}

uint32_t wbem_exec_query(const ComObject& services, WideView query, uint32_t flags, ComObject& rows) {
  rows.reset();
  Bstr language(u"WQL");
  Bstr text(query);
  if (language.get() == nullptr || text.get() == nullptr) return hr(E_OUTOFMEMORY);
  IEnumWbemClassObject* object = nullptr;
  HRESULT h = as<IWbemServices>(services)->ExecQuery(language.get(), text.get(), static_cast<long>(flags),
                                                     nullptr, &object);
  if (object != nullptr) {
    if (SUCCEEDED(h)) {
      rows = ComObject(win::to_value(object), true);
    } else {
      object->Release();
    }
  }
  return hr(h);
}

uint32_t wbem_next(const ComObject& rows, uint32_t timeout_ms, ComObject& row, uint32_t& returned) {
  row.reset();
  returned = 0;
  IWbemClassObject* object = nullptr;
  ULONG count = 0;
  HRESULT h = as<IEnumWbemClassObject>(rows)->Next(static_cast<long>(timeout_ms), 1, &object, &count);
  if (count == 1 && object != nullptr) {
    row = ComObject(win::to_value(object), true);
    returned = 1;
  }
  return hr(h);
}

uint32_t wbem_exec_method(const ComObject& services, WideView object_path, WideView method) {
  Bstr path(object_path);
  Bstr name(method);
  if (path.get() == nullptr || name.get() == nullptr) return hr(E_OUTOFMEMORY);
  return hr(as<IWbemServices>(services)->ExecMethod(path.get(), name.get(), 0, nullptr, nullptr, nullptr,
                                                    nullptr));
}

}  // namespace zv::sys
