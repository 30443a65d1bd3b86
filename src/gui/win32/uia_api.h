// What the window's UI Automation provider (and the tests that read it as a
// client would) need of the system's UI Automation core, declared from the
// platform's documented interface: the provider interfaces and their
// identifiers, the numbers of the properties, patterns, events and control
// types used, and the core's functions, which are loaded by name from
// uiautomationcore.dll (the MinGW-w64 toolchain has no import library for it,
// and its headers do not all build as C++).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

namespace zv::gui::uia {

using PROPERTYID = int;
using PATTERNID = int;
using EVENTID = int;
using CONTROLTYPEID = int;

enum ProviderOptions : int {
  ProviderOptions_ClientSideProvider = 0x1,
  ProviderOptions_ServerSideProvider = 0x2,
  ProviderOptions_NonClientAreaProvider = 0x4,
  ProviderOptions_OverrideProvider = 0x8,
  ProviderOptions_ProviderOwnsSetFocus = 0x10,
  ProviderOptions_UseComThreading = 0x20,
};

enum NavigateDirection : int {
  NavigateDirection_Parent = 0,
  NavigateDirection_NextSibling = 1,
  NavigateDirection_PreviousSibling = 2,
  NavigateDirection_FirstChild = 3,
  NavigateDirection_LastChild = 4,
};

enum StructureChangeType : int {
  StructureChangeType_ChildAdded = 0,
  StructureChangeType_ChildRemoved = 1,
  StructureChangeType_ChildrenInvalidated = 2,
  StructureChangeType_ChildrenBulkAdded = 3,
  StructureChangeType_ChildrenBulkRemoved = 4,
  StructureChangeType_ChildrenReordered = 5,
};

// In screen pixels.
struct UiaRect {
  double left, top, width, height;
};

// -- provider interfaces ----------------------------------------------------

struct IRawElementProviderSimple : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) = 0;
};

struct IRawElementProviderFragmentRoot;

struct IRawElementProviderFragment : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** runtime_id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) = 0;
};

struct IRawElementProviderFragmentRoot : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                             IRawElementProviderFragment** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** element) = 0;
};

struct IInvokeProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

inline constexpr GUID kIidRawElementProviderSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
inline constexpr GUID kIidRawElementProviderFragment = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
inline constexpr GUID kIidRawElementProviderFragmentRoot = {
    0x620ce2a5, 0xab8f, 0x40a9, {0x86, 0xcb, 0xde, 0x3c, 0x75, 0x59, 0x9b, 0x58}};
inline constexpr GUID kIidInvokeProvider = {
    0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};

// -- numbers ------------------------------------------------------------------

inline constexpr LONG kRootObjectId = -25;  // UiaRootObjectId, the object id of WM_GETOBJECT
inline constexpr int kAppendRuntimeId = 3;  // UiaAppendRuntimeId

inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);  // UIA_E_ELEMENTNOTAVAILABLE
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);     // UIA_E_INVALIDOPERATION

inline constexpr PATTERNID kInvokePattern = 10000;

inline constexpr EVENTID kStructureChangedEvent = 20002;
inline constexpr EVENTID kAutomationFocusChangedEvent = 20005;

inline constexpr PROPERTYID kRuntimeIdProperty = 30000;
inline constexpr PROPERTYID kBoundingRectangleProperty = 30001;
inline constexpr PROPERTYID kControlTypeProperty = 30003;
inline constexpr PROPERTYID kNameProperty = 30005;
inline constexpr PROPERTYID kHasKeyboardFocusProperty = 30008;
inline constexpr PROPERTYID kIsKeyboardFocusableProperty = 30009;
inline constexpr PROPERTYID kIsEnabledProperty = 30010;
inline constexpr PROPERTYID kHelpTextProperty = 30013;
inline constexpr PROPERTYID kIsOffscreenProperty = 30022;
inline constexpr PROPERTYID kIsInvokePatternAvailableProperty = 30031;

inline constexpr CONTROLTYPEID kButtonControlType = 50000;
inline constexpr CONTROLTYPEID kTextControlType = 50020;
inline constexpr CONTROLTYPEID kWindowControlType = 50032;

// -- the client's side ---------------------------------------------------------

DECLARE_HANDLE(HUIANODE);

enum TreeScope : int {
  TreeScope_Element = 0x1,
  TreeScope_Children = 0x2,
  TreeScope_Descendants = 0x4,
  TreeScope_Subtree = 0x7,
};

enum ConditionType : int {
  ConditionType_True = 0,
  ConditionType_False = 1,
};

enum AutomationElementMode : int {
  AutomationElementMode_None = 0,
  AutomationElementMode_Full = 1,
};

struct UiaCondition {
  ConditionType type;
};

struct UiaCacheRequest {
  UiaCondition* view_condition;
  TreeScope scope;
  PROPERTYID* properties;
  int property_count;
  PATTERNID* patterns;
  int pattern_count;
  AutomationElementMode mode;
};

struct UiaFindParams {
  int max_depth;
  BOOL find_first;
  BOOL exclude_root;
  UiaCondition* find_condition;
};

// -- the core's functions ----------------------------------------------------------

struct Functions {
  // The provider's side.
  LRESULT(WINAPI* ReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* HostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
  HRESULT(WINAPI* RaiseAutomationEvent)(IRawElementProviderSimple*, EVENTID) = nullptr;
  HRESULT(WINAPI* RaiseStructureChangedEvent)(IRawElementProviderSimple*, StructureChangeType, int*, int) = nullptr;
  BOOL(WINAPI* ClientsAreListening)() = nullptr;
  // The client's side.
  HRESULT(WINAPI* NodeFromHandle)(HWND, HUIANODE*) = nullptr;
  BOOL(WINAPI* NodeRelease)(HUIANODE) = nullptr;
  HRESULT(WINAPI* GetPropertyValue)(HUIANODE, PROPERTYID, VARIANT*) = nullptr;
  HRESULT(WINAPI* GetRuntimeId)(HUIANODE, SAFEARRAY**) = nullptr;
  HRESULT(WINAPI* Navigate)(HUIANODE, NavigateDirection, UiaCondition*, UiaCacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
  HRESULT(WINAPI* Find)(HUIANODE, UiaFindParams*, UiaCacheRequest*, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**) = nullptr;
  HRESULT(WINAPI* HUiaNodeFromVariant)(VARIANT*, HUIANODE*) = nullptr;
};

// The functions of uiautomationcore.dll, loaded on first use (any that the
// system lacks stay null, and so does every one when the library is
// missing). The table may be changed before a window opens: the in-process
// tests put recorders in place of the event functions.
Functions& functions();

}  // namespace zv::gui::uia
