// A process/thread attribute list for CreateProcessW, so that a child
// inherits only the handles named in it.
#pragma once

#include "os/win32/win.h"

#include <vector>

namespace zv::sys::win {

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


}  // namespace zv::sys::win
