// Reads a window of another process as a screen reader's UI Automation
// client would, through the core's flat client functions (the ones Wine 8
// answers: a node from the window, its properties, its runtime id,
// navigation and a search with a true condition), and writes what it found
// to a file (UTF-8), one line per element, fields separated by tabs:
//
//   zvuia.exe <out file> tree <window title>
//
//   root     <control type> <name>
//   element  <control type> <runtime id> <name> <help text> <rectangle>
//   found    <number of elements a search of the subtree finds>
//
// The elements are the root's children from its first child on, sibling by
// sibling; a runtime id is written as its numbers joined by dots, a
// rectangle as left,top,width,height in screen pixels (empty when the
// system does not answer). Exit code 0 when the window was read, 1 when it
// was not found, 2 on a usage error, 3 when a client call failed.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/win32/uia_api.h"

namespace {

namespace uia = zv::gui::uia;

std::string utf8(const wchar_t* text, size_t length) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

// A property as text: strings as they are, numbers in decimal, a rectangle
// (an array of four doubles) as its four numbers.
std::string property(uia::HUIANODE node, uia::PROPERTYID id) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(uia::functions().GetPropertyValue(node, id, &v))) return "?";
  std::string out;
  if (v.vt == VT_BSTR && v.bstrVal) {
    out = utf8(v.bstrVal, SysStringLen(v.bstrVal));
  } else if (v.vt == VT_I4) {
    out = std::to_string(v.lVal);
  } else if (v.vt == (VT_ARRAY | VT_R8) && v.parray) {
    double* values = nullptr;
    const LONG count = v.parray->rgsabound[0].cElements;
    if (SUCCEEDED(SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&values)))) {
      for (LONG i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(std::lround(values[i]));
      SafeArrayUnaccessData(v.parray);
    }
  }
  VariantClear(&v);
  return out;
}

std::string runtime_id(uia::HUIANODE node) {
  SAFEARRAY* ids = nullptr;
  if (FAILED(uia::functions().GetRuntimeId(node, &ids)) || !ids) return "";
  std::string out;
  int* values = nullptr;
  const LONG count = ids->rgsabound[0].cElements;
  if (SUCCEEDED(SafeArrayAccessData(ids, reinterpret_cast<void**>(&values)))) {
    for (LONG i = 0; i < count; ++i) out += (i ? "." : "") + std::to_string(values[i]);
    SafeArrayUnaccessData(ids);
  }
  SafeArrayDestroy(ids);
  return out;
}

// The nodes of a requested-data array: its first column, one row per node.
std::vector<uia::HUIANODE> nodes_of(SAFEARRAY* data) {
  std::vector<uia::HUIANODE> nodes;
  if (!data) return nodes;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(data, 1, &low);
  SafeArrayGetUBound(data, 1, &high);
  for (LONG row = low; row <= high; ++row) {
    LONG at[2] = {row, 0};
    VARIANT v;
    VariantInit(&v);
    uia::HUIANODE node = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(data, at, &v)) && SUCCEEDED(uia::functions().HUiaNodeFromVariant(&v, &node))) {
      nodes.push_back(node);
    }
    VariantClear(&v);
  }
  SafeArrayDestroy(data);
  return nodes;
}

uia::UiaCondition true_condition{uia::ConditionType_True};
uia::UiaCacheRequest request{&true_condition, uia::TreeScope_Element, nullptr, 0, nullptr, 0,
                             uia::AutomationElementMode_Full};

uia::HUIANODE navigate(uia::HUIANODE from, uia::NavigateDirection direction) {
  SAFEARRAY* data = nullptr;
  BSTR structure = nullptr;
  if (FAILED(uia::functions().Navigate(from, direction, &true_condition, &request, &data, &structure))) return nullptr;
  SysFreeString(structure);
  std::vector<uia::HUIANODE> nodes = nodes_of(data);
  for (size_t i = 1; i < nodes.size(); ++i) uia::functions().NodeRelease(nodes[i]);
  return nodes.empty() ? nullptr : nodes.front();
}

int tree(FILE* out, HWND window) {
  const uia::Functions& f = uia::functions();
  if (!f.NodeFromHandle || !f.GetPropertyValue || !f.Navigate || !f.Find || !f.HUiaNodeFromVariant) return 3;
  uia::HUIANODE root = nullptr;
  if (FAILED(f.NodeFromHandle(window, &root)) || !root) return 3;
  std::fprintf(out, "root\t%s\t%s\n", property(root, uia::kControlTypeProperty).c_str(),
               property(root, uia::kNameProperty).c_str());
  for (uia::HUIANODE node = navigate(root, uia::NavigateDirection_FirstChild); node;) {
    std::fprintf(out, "element\t%s\t%s\t%s\t%s\t%s\n", property(node, uia::kControlTypeProperty).c_str(),
                 runtime_id(node).c_str(), property(node, uia::kNameProperty).c_str(),
                 property(node, uia::kHelpTextProperty).c_str(),
                 property(node, uia::kBoundingRectangleProperty).c_str());
    uia::HUIANODE next = navigate(node, uia::NavigateDirection_NextSibling);
    f.NodeRelease(node);
    node = next;
  }
  uia::UiaFindParams params{-1, FALSE, TRUE, &true_condition};
  SAFEARRAY *data = nullptr, *offsets = nullptr, *structures = nullptr;
  if (FAILED(f.Find(root, &params, &request, &data, &offsets, &structures))) return 3;
  const std::vector<uia::HUIANODE> found = nodes_of(data);
  std::fprintf(out, "found\t%zu\n", found.size());
  for (uia::HUIANODE node : found) f.NodeRelease(node);
  if (offsets) SafeArrayDestroy(offsets);
  if (structures) SafeArrayDestroy(structures);
  f.NodeRelease(root);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4 || std::wstring(argv[2]) != L"tree") return 2;
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) return 2;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HWND window = FindWindowW(nullptr, argv[3]);
  const int code = window ? tree(out, window) : 1;
  std::fclose(out);
  CoUninitialize();
  return code;
}
