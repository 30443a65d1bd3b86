#include "gui/win32/uia.h"

#include <array>
#include <atomic>

#include "text/utf.h"

namespace zv::gui::win32 {

using namespace uia;

// What the root and its elements share: the window, the bridge into its
// frames, and whether the window has gone.
struct AccessProvider::Window {
  HWND hwnd = nullptr;
  std::shared_ptr<AccessBridge> bridge;
  std::wstring name;
  std::atomic<bool> destroyed{false};

  // The last frame's tree; not available once the window is gone.
  AccessTree tree() const { return destroyed ? AccessTree(nullptr) : AccessTree(*bridge); }
  // The client area's top-left corner in screen pixels.
  bool origin(POINT& p) const {
    p = {0, 0};
    return !destroyed && ClientToScreen(hwnd, &p);
  }
};

namespace {

using Window = AccessProvider::Window;

std::optional<AccessDirection> direction_of(NavigateDirection direction) {
  switch (direction) {
    case NavigateDirection_Parent: return AccessDirection::Parent;
    case NavigateDirection_NextSibling: return AccessDirection::NextSibling;
    case NavigateDirection_PreviousSibling: return AccessDirection::PreviousSibling;
    case NavigateDirection_FirstChild: return AccessDirection::FirstChild;
    case NavigateDirection_LastChild: return AccessDirection::LastChild;
  }
  return std::nullopt;
}

HRESULT result_of(AccessError error) {
  switch (error) {
    case AccessError::None: return S_OK;
    case AccessError::NotAvailable: return kElementNotAvailable;
    case AccessError::NotSupported: return kInvalidOperation;
  }
  return E_FAIL;
}

void set_bool(VARIANT* v, bool value) {
  v->vt = VT_BOOL;
  v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void set_int(VARIANT* v, int value) {
  v->vt = VT_I4;
  v->lVal = value;
}

HRESULT set_text(VARIANT* v, std::wstring_view text) {
  BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!s) return E_OUTOFMEMORY;
  v->vt = VT_BSTR;
  v->bstrVal = s;
  return S_OK;
}

std::wstring wide(std::string_view utf8) {
  const std::u16string units = wide_from_wtf8(utf8);
  return std::wstring(units.begin(), units.end());
}

// What the root and its elements share: one identity over the simple and
// fragment interfaces and a third interface of their own, counted
// references, and the options of a provider in the window's process.
template <class Third, const GUID& kThirdIid>
class Provider : public IRawElementProviderSimple, public IRawElementProviderFragment, public Third {
 public:
  IRawElementProviderSimple* simple() { return this; }
  IRawElementProviderFragment* fragment() { return this; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == kIidRawElementProviderSimple) {
      *out = simple();
    } else if (iid == kIidRawElementProviderFragment) {
      *out = fragment();
    } else if (iid == kThirdIid) {
      *out = static_cast<Third*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    if (!options) return E_POINTER;
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
  }

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
    if (!roots) return E_POINTER;
    *roots = nullptr;
    return S_OK;
  }

 protected:
  virtual ~Provider() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace

// The window itself: the root fragment.
class AccessProvider::Root final : public Provider<IRawElementProviderFragmentRoot, kIidRawElementProviderFragmentRoot> {
 public:
  explicit Root(std::shared_ptr<Window> window) : window_(std::move(window)) {}

  const std::shared_ptr<Window>& window() const { return window_; }
  // A new object for an element (a reference for the caller), or null for
  // the root's own place (none).
  IRawElementProviderFragment* element(const AccessFound& found);

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** provider) override {
    if (!provider) return E_POINTER;
    *provider = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (window_->destroyed) return kElementNotAvailable;
    // The rest (the rectangle, the process, the window handle) comes from
    // the window's host provider.
    if (property == kControlTypeProperty) set_int(value, kWindowControlType);
    if (property == kNameProperty) return set_text(value, window_->name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (!host) return E_POINTER;
    *host = nullptr;
    if (window_->destroyed) return kElementNotAvailable;
    const Functions& f = functions();
    return f.HostProviderFromHwnd ? f.HostProviderFromHwnd(window_->hwnd, host) : S_OK;
  }

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** runtime_id) override {
    if (!runtime_id) return E_POINTER;
    *runtime_id = nullptr;  // the window's own, from its host provider
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override {
    if (!rect) return E_POINTER;
    *rect = {0, 0, 0, 0};  // the window's own, from its host provider
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }  // the system focuses the window
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override {
    if (!root) return E_POINTER;
    *root = this;
    AddRef();
    return S_OK;
  }

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;

 private:
  ~Root() override = default;
  std::shared_ptr<Window> window_;
};

namespace {

// One element: an area of the last frame, named by its identity.
class Element final : public Provider<IInvokeProvider, kIidInvokeProvider> {
 public:
  Element(AccessProvider::Root* root, AreaId id) : root_(root), id_(id) { root_->AddRef(); }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override {
    if (!provider) return E_POINTER;
    *provider = nullptr;
    const AccessTree tree = window().tree();
    if (!tree.find(id_)) return kElementNotAvailable;
    if (pattern == kInvokePattern && tree.can_invoke(id_) == AccessError::None) {
      *provider = static_cast<IInvokeProvider*>(this);
      AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    const AccessTree tree = window().tree();
    const AccessRecord* r = tree.find(id_);
    if (!r) return kElementNotAvailable;
    switch (property) {
      case kControlTypeProperty:
        set_int(value, r->role == AccessRole::Button ? kButtonControlType : kTextControlType);
        break;
      case kNameProperty: return set_text(value, wide(r->name));
      case kHelpTextProperty:
        if (!r->help.empty()) return set_text(value, wide(r->help));
        break;
      case kIsKeyboardFocusableProperty: set_bool(value, r->focusable); break;
      case kHasKeyboardFocusProperty: set_bool(value, r->focused); break;
      case kIsEnabledProperty: set_bool(value, true); break;
      case kIsOffscreenProperty: set_bool(value, r->visible.empty()); break;
      case kIsInvokePatternAvailableProperty: set_bool(value, tree.can_invoke(id_) == AccessError::None); break;
      default: break;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (!host) return E_POINTER;
    *host = nullptr;
    return S_OK;
  }

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const std::optional<AccessDirection> way = direction_of(direction);
    if (!way) return E_INVALIDARG;
    const AccessFound found = window().tree().navigate(id_, *way);
    if (found.error != AccessError::None) return result_of(found.error);
    *out = root_->element(found);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** runtime_id) override {
    if (!runtime_id) return E_POINTER;
    *runtime_id = nullptr;
    if (!window().tree().find(id_)) return kElementNotAvailable;
    const std::array<int, 2> ids = access_runtime_id(id_);
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(ids.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
      LONG value = ids[static_cast<size_t>(i)];
      SafeArrayPutElement(array, &i, &value);
    }
    *runtime_id = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override {
    if (!rect) return E_POINTER;
    *rect = {0, 0, 0, 0};
    const AccessTree tree = window().tree();
    const AccessRecord* r = tree.find(id_);
    POINT origin;
    if (!r || !window().origin(origin)) return kElementNotAvailable;
    const double scale = tree.snapshot()->pixel_scale;
    *rect = {origin.x + r->rect.left * scale, origin.y + r->rect.top * scale, r->rect.width() * scale,
             r->rect.height() * scale};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFocus() override {
    if (window().destroyed) return kElementNotAvailable;
    return result_of(access_set_focus(*window().bridge, id_));
  }
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override {
    if (!root) return E_POINTER;
    *root = root_;
    root_->AddRef();
    return S_OK;
  }

  // IInvokeProvider: the click comes with the next frame; this returns at once.
  HRESULT STDMETHODCALLTYPE Invoke() override {
    if (window().destroyed) return kElementNotAvailable;
    return result_of(access_invoke(*window().bridge, id_));
  }

 private:
  ~Element() override { root_->Release(); }
  const Window& window() const { return *root_->window(); }

  AccessProvider::Root* root_;
  AreaId id_;
};

}  // namespace

IRawElementProviderFragment* AccessProvider::Root::element(const AccessFound& found) {
  if (!found.element) return nullptr;
  if (*found.element == kAccessRoot) {
    AddRef();
    return fragment();
  }
  return new Element(this, *found.element);
}

HRESULT AccessProvider::Root::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::optional<AccessDirection> way = direction_of(direction);
  if (!way) return E_INVALIDARG;
  const AccessFound found = window_->tree().navigate(kAccessRoot, *way);
  if (found.error != AccessError::None) return result_of(found.error);
  *out = element(found);
  return S_OK;
}

HRESULT AccessProvider::Root::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const AccessTree tree = window_->tree();
  POINT origin;
  if (!tree.available() || !window_->origin(origin)) return kElementNotAvailable;
  const double scale = tree.snapshot()->pixel_scale;
  const AccessFound found = tree.element_at(static_cast<float>((x - origin.x) / scale),
                                            static_cast<float>((y - origin.y) / scale));
  if (found.error != AccessError::None) return result_of(found.error);
  *out = element(found);
  return S_OK;
}

HRESULT AccessProvider::Root::GetFocus(IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const AccessFound found = window_->tree().focused();
  if (found.error != AccessError::None) return result_of(found.error);
  *out = element(found);
  return S_OK;
}

// -- the provider ---------------------------------------------------------------

AccessProvider::AccessProvider(HWND window, std::shared_ptr<AccessBridge> bridge, std::string name)
    : window_(std::make_shared<Window>()) {
  window_->hwnd = window;
  window_->bridge = std::move(bridge);
  window_->name = wide(name);
  root_ = new Root(window_);
}

AccessProvider::~AccessProvider() {
  window_destroyed();
  root_->Release();
}

std::optional<LRESULT> AccessProvider::get_object(WPARAM wparam, LPARAM lparam) {
  const Functions& f = functions();
  if (window_->destroyed || !f.ReturnRawElementProvider) return std::nullopt;
  if (static_cast<LONG>(static_cast<DWORD>(lparam)) != kRootObjectId) return std::nullopt;
  return f.ReturnRawElementProvider(window_->hwnd, wparam, lparam, root_->simple());
}

void AccessProvider::frame_done() {
  // The counters are followed every frame, so that a reader that comes
  // later hears only of what changes from then on.
  const std::shared_ptr<const AccessSnapshot> snapshot = window_->bridge->snapshot();
  const AccessChanges changes = watcher_.look(snapshot.get());
  if (window_->destroyed || (!changes.structure && !changes.focus)) return;
  const Functions& f = functions();
  if (!f.ClientsAreListening || !f.ClientsAreListening()) return;
  if (changes.structure && f.RaiseStructureChangedEvent) {
    f.RaiseStructureChangedEvent(root_->simple(), StructureChangeType_ChildrenInvalidated, nullptr, 0);
  }
  if (changes.focus && f.RaiseAutomationEvent) {
    IRawElementProviderFragment* focused = root_->element({AccessError::None, changes.focus});
    IRawElementProviderSimple* simple = nullptr;
    if (SUCCEEDED(focused->QueryInterface(kIidRawElementProviderSimple, reinterpret_cast<void**>(&simple)))) {
      f.RaiseAutomationEvent(simple, kAutomationFocusChangedEvent);
      simple->Release();
    }
    focused->Release();
  }
}

void AccessProvider::window_destroyed() {
  if (window_->destroyed.exchange(true)) return;
  const Functions& f = functions();
  if (f.ReturnRawElementProvider) f.ReturnRawElementProvider(window_->hwnd, 0, 0, nullptr);
}

}  // namespace zv::gui::win32
