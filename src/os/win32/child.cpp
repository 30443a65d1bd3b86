// Starting child processes: hidden with their standard handles on the null
// device, or with their normal window. Every child of the program is started
// by start_child, the one CreateProcessW.
#include "os/win32/child_start.h"  // first: windows.h before the other system headers

#include <algorithm>
#include <vector>

#include "os/sys_child.h"

namespace zv::sys {

namespace win {

namespace {

// A process/thread attribute list, deleted when it goes out of scope.
class AttributeList {
 public:
  explicit AttributeList(DWORD count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, count, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || !InitializeProcThreadAttributeList(list_, count, 0, &size)) {
      error_ = GetLastError();
      if (error_ == 0) error_ = ERROR_INVALID_PARAMETER;
      list_ = nullptr;
    }
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  ~AttributeList() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }
  DWORD error() const { return error_; }

 private:
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  DWORD error_ = 0;
};

}  // namespace

uint32_t start_child(WideView program, WideView command_line, const ChildStart& start, Handle& process) {
  process.reset();
  if (holds_nul(program) || holds_nul(command_line)) return ERROR_INVALID_NAME;
  const std::wstring application = wstr(program);
  // CreateProcessW may write into the command line: a private copy.
  std::vector<wchar_t> line(command_line.begin(), command_line.end());
  line.push_back(L'\0');

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si.StartupInfo;
  if (start.redirect) {
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = start.std_input;
    si.StartupInfo.hStdOutput = start.std_output;
    si.StartupInfo.hStdError = start.std_error;
  }
  DWORD flags = start.creation_flags;
  AttributeList attributes(1);
  const bool inherits = !start.inherited.empty();
  if (inherits) {
    if (attributes.get() == nullptr) return attributes.error();
    if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   const_cast<HANDLE*>(start.inherited.data()),
                                   start.inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
      return GetLastError();
    }
    si.StartupInfo.cb = sizeof si;
    si.lpAttributeList = attributes.get();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }

  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inherits ? TRUE : FALSE, flags, nullptr,
                      nullptr, &si.StartupInfo, &pi)) {
    return GetLastError();
  }
  CloseHandle(pi.hThread);
  process = Handle(to_value(pi.hProcess), true);
  return err::success;
}

uint32_t open_null_device(KernelHandle& device) {
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.bInheritHandle = TRUE;
  *device.put() = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              OPEN_EXISTING, 0, nullptr);
  return device.valid() ? err::success : GetLastError();
}

}  // namespace win

uint32_t create_process(const ChildSpec& child_spec, Handle& process) {
  process.reset();
  win::ChildStart start;
  start.creation_flags = child_spec.creation_flags;
  win::KernelHandle null_device;
  start.redirect = child_spec.stdin_null || child_spec.output_null;
  if (start.redirect) {
    if (uint32_t rc = win::open_null_device(null_device); rc != err::success) return rc;
    start.std_input = child_spec.stdin_null ? null_device.get() : GetStdHandle(STD_INPUT_HANDLE);
    start.std_output = child_spec.output_null ? null_device.get() : GetStdHandle(STD_OUTPUT_HANDLE);
    start.std_error = child_spec.output_null ? null_device.get() : GetStdHandle(STD_ERROR_HANDLE);
    // A redirected child inherits its standard handles and nothing else of
    // this process (another thread's pipe, say).
    for (HANDLE h : {start.std_input, start.std_output, start.std_error}) {
      DWORD info = 0;
      if (h != nullptr && h != INVALID_HANDLE_VALUE && GetHandleInformation(h, &info) &&
          (info & HANDLE_FLAG_INHERIT) != 0 &&
          std::find(start.inherited.begin(), start.inherited.end(), h) == start.inherited.end()) {
        start.inherited.push_back(h);
      }
    }
  }
  return win::start_child(child_spec.program, child_spec.command_line, start, process);
}

uint32_t start_program_with_window(WideView program, WideView command_line, Handle& process) {
  return win::start_child(program, command_line, {}, process);
}

}  // namespace zv::sys
