// The window's UI Automation provider in-process, on a real window of the
// shell (Direct3D 12, so these run under an X server with a Vulkan driver:
// tests/e2e/window_e2e.py runs them). Wine 8's client side answers no
// patterns, focus or events, so the test calls the provider's interfaces
// itself, from its own thread as UI Automation would, and puts recorders in
// place of the core's functions that hand the provider over and raise the
// events.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/window_start.h"
#include "gui/shell.h"
#include "gui/toolkit.h"
#include "gui/widgets/widgets.h"
#include "gui/win32/uia_api.h"
#include "wine_support.h"

namespace zv {
namespace {

namespace uia = gui::uia;

constexpr wchar_t kTitle[] = L"Zarvelin access test";

// -- what the core's functions were asked --------------------------------------

struct Recorded {
  std::mutex mutex;
  uia::IRawElementProviderSimple* root = nullptr;  // the provider handed over, one reference
  std::vector<HWND> let_go;                        // windows whose provider was let go
  std::vector<std::string> focus_events;           // the names of the elements focused
  std::vector<uia::StructureChangeType> structure_events;
  int other_events = 0;
};
Recorded recorded;

std::string name_of(uia::IRawElementProviderSimple* element) {
  VARIANT v;
  VariantInit(&v);
  std::string name = "?";
  if (SUCCEEDED(element->GetPropertyValue(uia::kNameProperty, &v)) && v.vt == VT_BSTR) {
    name = wine::from_wstring(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
  }
  VariantClear(&v);
  return name;
}

LRESULT WINAPI record_return(HWND hwnd, WPARAM, LPARAM, uia::IRawElementProviderSimple* provider) {
  std::lock_guard lock(recorded.mutex);
  if (!provider) {
    recorded.let_go.push_back(hwnd);
    return 0;
  }
  provider->AddRef();
  if (recorded.root) recorded.root->Release();
  recorded.root = provider;
  return 1;
}

HRESULT WINAPI record_event(uia::IRawElementProviderSimple* provider, uia::EVENTID event) {
  const std::string name = name_of(provider);  // on the window thread, as the core would read it
  std::lock_guard lock(recorded.mutex);
  if (event == uia::kAutomationFocusChangedEvent) {
    recorded.focus_events.push_back(name);
  } else {
    ++recorded.other_events;
  }
  return S_OK;
}

HRESULT WINAPI record_structure(uia::IRawElementProviderSimple* provider, uia::StructureChangeType type, int*, int) {
  // Raised on the window, the root: it names the window.
  const bool on_root = name_of(provider) == "Zarvelin access test";
  std::lock_guard lock(recorded.mutex);
  recorded.structure_events.push_back(on_root ? type : static_cast<uia::StructureChangeType>(-1));
  return S_OK;
}

BOOL WINAPI listening() { return TRUE; }

// -- a reference to an interface -------------------------------------------------

template <class T>
class Com {
 public:
  Com() = default;
  explicit Com(T* p) : p_(p) {}
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Com(Com&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Com& operator=(Com&& o) noexcept {
    if (this != &o) {
      if (p_) p_->Release();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~Com() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** out() { return &p_; }
  template <class U>
  Com<U> as(const GUID& iid) const {
    Com<U> other;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(other.out()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

using Simple = Com<uia::IRawElementProviderSimple>;
using Fragment = Com<uia::IRawElementProviderFragment>;

Simple simple(const Fragment& f) { return f.as<uia::IRawElementProviderSimple>(uia::kIidRawElementProviderSimple); }
std::string name_of(const Fragment& f) { return name_of(simple(f).get()); }

// The identity of a COM object: its IUnknown.
IUnknown* identity(IUnknown* p) {
  IUnknown* unknown = nullptr;
  p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (unknown) unknown->Release();
  return unknown;
}

struct Property {
  HRESULT result;
  VARIANT value;
};
Property property(const Fragment& f, uia::PROPERTYID id) {
  Property p{};
  VariantInit(&p.value);
  p.result = simple(f)->GetPropertyValue(id, &p.value);
  return p;
}
int int_property(const Fragment& f, uia::PROPERTYID id) {
  const Property p = property(f, id);
  return p.value.vt == VT_I4 ? p.value.lVal : -1;
}
std::optional<bool> bool_property(const Fragment& f, uia::PROPERTYID id) {
  const Property p = property(f, id);
  if (p.value.vt != VT_BOOL) return std::nullopt;
  return p.value.boolVal == VARIANT_TRUE;
}
std::string text_property(const Fragment& f, uia::PROPERTYID id) {
  Property p = property(f, id);
  std::string text;
  if (p.value.vt == VT_BSTR) text = wine::from_wstring(std::wstring_view(p.value.bstrVal, SysStringLen(p.value.bstrVal)));
  VariantClear(&p.value);
  return text;
}

std::vector<int> runtime_id(const Fragment& f, HRESULT* result = nullptr) {
  SAFEARRAY* array = nullptr;
  const HRESULT hr = f->GetRuntimeId(&array);
  if (result) *result = hr;
  std::vector<int> ids;
  if (!array) return ids;
  int* values = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&values)))) {
    ids.assign(values, values + array->rgsabound[0].cElements);
    SafeArrayUnaccessData(array);
  }
  SafeArrayDestroy(array);
  return ids;
}

Fragment navigate(const Fragment& from, uia::NavigateDirection direction, HRESULT* result = nullptr) {
  Fragment to;
  const HRESULT hr = from->Navigate(direction, to.out());
  if (result) *result = hr;
  return to;
}

// -- the application: two views ----------------------------------------------------

// The first view: buttons "One" and "Two" and an item row; "Two" opens the
// second view, whose only button "Back" comes back.
class TwoViews : public gui::App {
 public:
  void update(gui::Ui& ui) override {
    ++frames;
    int focus = 0;
    if (view == 0) {
      const gui::Response one = gui::click_area(ui, {20, 100, 120, 140}, "one", "One");
      const gui::Response two = gui::click_area(ui, {140, 100, 240, 140}, "two", "Two");
      const gui::Response row = ui.interact({20, 160, 400, 179}, ui.id_of("row"), gui::Sense::Hover);
      ui.describe(row, gui::AccessRole::Text, "folder: C:\\Office", "C:\\Office");
      clicks_one += one.clicked;
      clicks_two += two.clicked;
      if (two.clicked) view = 1;
      focus = one.has_focus ? 1 : two.has_focus ? 2 : 0;
    } else {
      const gui::Response back = gui::click_area(ui, {20, 100, 120, 140}, "back", "Back");
      if (back.clicked) view = 0;
      focus = back.has_focus ? 3 : 0;
    }
    focused = focus;
  }

  std::atomic<int> frames{0};
  std::atomic<int> view{0};
  std::atomic<int> clicks_one{0}, clicks_two{0};
  std::atomic<int> focused{0};  // 1 One, 2 Two, 3 Back
};

bool eventually(const std::function<bool()>& done, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    Sleep(10);
  }
  return done();
}

class ShellAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    saved_ = uia::functions();
    uia::Functions& f = uia::functions();
    f.ReturnRawElementProvider = &record_return;
    f.RaiseAutomationEvent = &record_event;
    f.RaiseStructureChangedEvent = &record_structure;
    f.ClientsAreListening = &listening;

    shell_ = std::thread([this] {
      gui::WindowOptions options = window_options(false);
      options.title = "Zarvelin access test";
      error_ = gui::run_shell(options, [this](gui::Toolkit&) {
        auto app = std::make_unique<TwoViews>();
        app_ = app.get();
        return gui::Created{std::move(app), {}};
      });
      ended_ = true;
    });
    ASSERT_TRUE(eventually([&] {
      hwnd_ = FindWindowW(L"ZarvelinWindow", kTitle);
      return (hwnd_ && app_.load() && app_.load()->frames > 0) || ended_;
    }, 120)) << "the window did not open";
    ASSERT_FALSE(ended_) << "the shell ended: " << error_.value_or("");

    // UI Automation asks the window for its provider.
    ASSERT_EQ(SendMessageW(hwnd_, WM_GETOBJECT, 0, static_cast<LPARAM>(uia::kRootObjectId)), 1);
    std::lock_guard lock(recorded.mutex);
    ASSERT_NE(recorded.root, nullptr);
    root_simple_ = Simple(recorded.root);
    recorded.root = nullptr;
    root_ = root_simple_.as<uia::IRawElementProviderFragment>(uia::kIidRawElementProviderFragment);
    ASSERT_TRUE(root_);
  }

  void TearDown() override {
    close_window();
    uia::functions() = saved_;
    std::lock_guard lock(recorded.mutex);
    recorded.let_go.clear();
    recorded.focus_events.clear();
    recorded.structure_events.clear();
    recorded.other_events = 0;
    CoUninitialize();
  }

  void close_window() {
    if (!shell_.joinable()) return;
    if (!hwnd_) hwnd_ = FindWindowW(L"ZarvelinWindow", kTitle);
    if (hwnd_ && !ended_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    shell_.join();
    EXPECT_FALSE(error_.has_value()) << *error_;
  }

  // Frames that the test brings (a repaint of the window), so that what
  // the provider handed over has been through at least two more.
  void two_more_frames() {
    TwoViews& app = *app_.load();
    const int seen = app.frames;
    InvalidateRect(hwnd_, nullptr, FALSE);
    ASSERT_TRUE(eventually([&] {
      if (app.frames >= seen + 2) return true;
      InvalidateRect(hwnd_, nullptr, FALSE);
      return false;
    }));
  }

  Fragment child(int index) {
    Fragment f = navigate(root_, uia::NavigateDirection_FirstChild);
    for (int i = 0; i < index && f; ++i) f = navigate(f, uia::NavigateDirection_NextSibling);
    return f;
  }

  // The client area's top-left corner in screen pixels, and the pixels per
  // point.
  POINT origin() const {
    POINT p{0, 0};
    ClientToScreen(hwnd_, &p);
    return p;
  }
  double scale() const { return GetDpiForWindow(hwnd_) / 96.0; }

  uia::Functions saved_;
  std::thread shell_;
  std::atomic<bool> ended_{false};
  std::optional<std::string> error_;
  std::atomic<TwoViews*> app_{nullptr};  // set on the window thread
  TwoViews& app() { return *app_.load(); }
  HWND hwnd_ = nullptr;
  Simple root_simple_;
  Fragment root_;
};

TEST_F(ShellAccess, TheWindowIsTheRootAndTheFramesAreasAreItsElements) {
  // The root: the window, named by its title.
  uia::ProviderOptions options{};
  ASSERT_EQ(root_simple_->get_ProviderOptions(&options), S_OK);
  EXPECT_EQ(options & uia::ProviderOptions_ServerSideProvider, uia::ProviderOptions_ServerSideProvider);
  EXPECT_EQ(int_property(root_, uia::kControlTypeProperty), uia::kWindowControlType);
  EXPECT_EQ(text_property(root_, uia::kNameProperty), "Zarvelin access test");
  EXPECT_TRUE(runtime_id(root_).empty()) << "the window's runtime id is its host's";
  auto fragment_root = root_.as<uia::IRawElementProviderFragmentRoot>(uia::kIidRawElementProviderFragmentRoot);
  ASSERT_TRUE(fragment_root);

  // Its children, in the order the frame made them.
  struct Expected {
    const char* name;
    int control_type;
    const char* help;
    bool focusable, invokable;
    gui::Rect rect;
  };
  const Expected expected[] = {
      {"One", uia::kButtonControlType, "", true, true, {20, 100, 120, 140}},
      {"Two", uia::kButtonControlType, "", true, true, {140, 100, 240, 140}},
      {"folder: C:\\Office", uia::kTextControlType, "C:\\Office", false, false, {20, 160, 400, 179}},
  };
  const POINT o = origin();
  const double k = scale();
  RecordProperty("pixels_per_point", std::to_string(k));
  std::vector<std::vector<int>> ids;
  Fragment element = navigate(root_, uia::NavigateDirection_FirstChild);
  for (const Expected& e : expected) {
    ASSERT_TRUE(element) << "no element " << e.name;
    EXPECT_EQ(text_property(element, uia::kNameProperty), e.name);
    EXPECT_EQ(int_property(element, uia::kControlTypeProperty), e.control_type) << e.name;
    EXPECT_EQ(text_property(element, uia::kHelpTextProperty), e.help) << e.name;
    EXPECT_EQ(bool_property(element, uia::kIsKeyboardFocusableProperty), e.focusable) << e.name;
    EXPECT_EQ(bool_property(element, uia::kHasKeyboardFocusProperty), false) << e.name;
    EXPECT_EQ(bool_property(element, uia::kIsInvokePatternAvailableProperty), e.invokable) << e.name;
    Com<IUnknown> pattern;
    EXPECT_EQ(simple(element)->GetPatternProvider(uia::kInvokePattern, pattern.out()), S_OK);
    EXPECT_EQ(static_cast<bool>(pattern), e.invokable) << e.name;
    uia::UiaRect r{};
    ASSERT_EQ(element->get_BoundingRectangle(&r), S_OK);
    EXPECT_DOUBLE_EQ(r.left, o.x + e.rect.left * k) << e.name;
    EXPECT_DOUBLE_EQ(r.top, o.y + e.rect.top * k) << e.name;
    EXPECT_DOUBLE_EQ(r.width, e.rect.width() * k) << e.name;
    EXPECT_DOUBLE_EQ(r.height, e.rect.height() * k) << e.name;
    Fragment parent = navigate(element, uia::NavigateDirection_Parent);
    ASSERT_TRUE(parent);
    EXPECT_EQ(identity(parent.get()), identity(root_.get()));
    Com<uia::IRawElementProviderFragmentRoot> its_root;
    ASSERT_EQ(element->get_FragmentRoot(its_root.out()), S_OK);
    EXPECT_EQ(identity(its_root.get()), identity(root_.get()));
    ids.push_back(runtime_id(element));
    element = navigate(element, uia::NavigateDirection_NextSibling);
  }
  EXPECT_FALSE(element) << "the drag zone and the rest are not described";
  EXPECT_EQ(name_of(navigate(root_, uia::NavigateDirection_LastChild)), "folder: C:\\Office");
  EXPECT_EQ(name_of(navigate(child(2), uia::NavigateDirection_PreviousSibling)), "Two");
  EXPECT_FALSE(navigate(child(0), uia::NavigateDirection_PreviousSibling));
  EXPECT_FALSE(navigate(child(0), uia::NavigateDirection_FirstChild));

  // Runtime ids: the append mark and the area's identity, one per element,
  // the same for the same area frame after frame.
  for (const std::vector<int>& id : ids) {
    ASSERT_EQ(id.size(), 2u);
    EXPECT_EQ(id[0], uia::kAppendRuntimeId);
  }
  EXPECT_NE(ids[0][1], ids[1][1]);
  two_more_frames();
  EXPECT_EQ(runtime_id(child(0)), ids[0]);
  EXPECT_EQ(runtime_id(child(2)), ids[2]);

  // Hit tests in screen pixels: an element, or the window itself (none).
  Fragment hit;
  ASSERT_EQ(fragment_root->ElementProviderFromPoint(o.x + 190 * k, o.y + 120 * k, hit.out()), S_OK);
  EXPECT_EQ(name_of(hit), "Two");
  Fragment none;
  ASSERT_EQ(fragment_root->ElementProviderFromPoint(o.x + 130 * k, o.y + 120 * k, none.out()), S_OK);
  EXPECT_FALSE(none);
}

TEST_F(ShellAccess, InvokeReturnsAtOnceAndIsOneClickOfTheNextFrame) {
  Fragment one = child(0);
  Com<IUnknown> pattern;
  ASSERT_EQ(simple(one)->GetPatternProvider(uia::kInvokePattern, pattern.out()), S_OK);
  auto invoke = pattern.as<uia::IInvokeProvider>(uia::kIidInvokeProvider);
  ASSERT_TRUE(invoke);
  ASSERT_EQ(invoke->Invoke(), S_OK);
  ASSERT_TRUE(eventually([&] { return app().clicks_one == 1; })) << "the invocation woke no frame";
  two_more_frames();
  EXPECT_EQ(app().clicks_one, 1) << "one invocation, one click";
  EXPECT_EQ(app().clicks_two, 0);

  // A text has no Invoke pattern, and asked all the same it refuses.
  Fragment row = child(2);
  auto row_invoke = row.as<uia::IInvokeProvider>(uia::kIidInvokeProvider);
  ASSERT_TRUE(row_invoke);
  EXPECT_EQ(row_invoke->Invoke(), uia::kInvalidOperation);
}

TEST_F(ShellAccess, SetFocusMovesTheFocusWhichGetFocusFindsAndTheFocusEventNames) {
  auto fragment_root = root_.as<uia::IRawElementProviderFragmentRoot>(uia::kIidRawElementProviderFragmentRoot);
  Fragment nothing;
  ASSERT_EQ(fragment_root->GetFocus(nothing.out()), S_OK);
  EXPECT_FALSE(nothing) << "no element holds the focus yet";

  Fragment two = child(1);
  ASSERT_EQ(two->SetFocus(), S_OK);
  ASSERT_TRUE(eventually([&] { return app().focused == 2; })) << "the focus did not move";
  Fragment focused;
  ASSERT_TRUE(eventually([&] {
    focused = Fragment();
    return fragment_root->GetFocus(focused.out()) == S_OK && focused;
  }));
  EXPECT_EQ(name_of(focused), "Two");
  EXPECT_EQ(runtime_id(focused), runtime_id(two));
  EXPECT_EQ(bool_property(two, uia::kHasKeyboardFocusProperty), true);
  EXPECT_EQ(bool_property(child(0), uia::kHasKeyboardFocusProperty), false);
  two_more_frames();
  {
    std::lock_guard lock(recorded.mutex);
    EXPECT_EQ(recorded.focus_events, std::vector<std::string>{"Two"}) << "one event per move";
  }

  // The keyboard goes on from there (Tab from "Two" comes round to "One"),
  // and the event follows it.
  PostMessageW(hwnd_, WM_KEYDOWN, VK_TAB, 1);
  PostMessageW(hwnd_, WM_KEYUP, VK_TAB, 0xC0000001);
  ASSERT_TRUE(eventually([&] { return app().focused == 1; }));
  two_more_frames();
  {
    std::lock_guard lock(recorded.mutex);
    EXPECT_EQ(recorded.focus_events, (std::vector<std::string>{"Two", "One"}));
    EXPECT_EQ(recorded.other_events, 0);
  }

  // What takes no focus refuses it.
  EXPECT_EQ(child(2)->SetFocus(), uia::kInvalidOperation);
}

TEST_F(ShellAccess, AnotherViewRaisesTheStructureEventAndTheElementsGoneAnswerNotAvailable) {
  {
    std::lock_guard lock(recorded.mutex);
    recorded.structure_events.clear();
  }
  Fragment one = child(0);
  Fragment two = child(1);
  auto invoke = two.as<uia::IInvokeProvider>(uia::kIidInvokeProvider);
  ASSERT_EQ(invoke->Invoke(), S_OK);
  ASSERT_TRUE(eventually([&] { return app().view == 1; }));
  two_more_frames();
  {
    std::lock_guard lock(recorded.mutex);
    EXPECT_EQ(recorded.structure_events,
              std::vector<uia::StructureChangeType>{uia::StructureChangeType_ChildrenInvalidated})
        << "one event, on the root, for the new set of elements";
  }
  EXPECT_EQ(name_of(navigate(root_, uia::NavigateDirection_FirstChild)), "Back");
  EXPECT_FALSE(navigate(child(0), uia::NavigateDirection_NextSibling));

  // "One" is gone with its view: every call on it says so.
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(simple(one)->GetPropertyValue(uia::kNameProperty, &v), uia::kElementNotAvailable);
  EXPECT_EQ(v.vt, VT_EMPTY);
  HRESULT hr = S_OK;
  EXPECT_FALSE(navigate(one, uia::NavigateDirection_NextSibling, &hr));
  EXPECT_EQ(hr, uia::kElementNotAvailable);
  EXPECT_TRUE(runtime_id(one, &hr).empty());
  EXPECT_EQ(hr, uia::kElementNotAvailable);
  uia::UiaRect r{};
  EXPECT_EQ(one->get_BoundingRectangle(&r), uia::kElementNotAvailable);
  EXPECT_EQ(one->SetFocus(), uia::kElementNotAvailable);
  Com<IUnknown> pattern;
  EXPECT_EQ(simple(one)->GetPatternProvider(uia::kInvokePattern, pattern.out()), uia::kElementNotAvailable);
  EXPECT_EQ(invoke->Invoke(), uia::kElementNotAvailable) << "\"Two\" went too";
  EXPECT_EQ(app().clicks_two, 1);
}

TEST_F(ShellAccess, WhenTheWindowGoesItsProviderIsLetGoAndItsElementsAnswerNotAvailable) {
  Fragment one = child(0);
  auto invoke = one.as<uia::IInvokeProvider>(uia::kIidInvokeProvider);
  const HWND window = hwnd_;
  close_window();
  {
    std::lock_guard lock(recorded.mutex);
    EXPECT_EQ(recorded.let_go, std::vector<HWND>{window}) << "UiaReturnRawElementProvider(hwnd, 0, 0, NULL)";
  }
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(root_simple_->GetPropertyValue(uia::kNameProperty, &v), uia::kElementNotAvailable);
  HRESULT hr = S_OK;
  EXPECT_FALSE(navigate(root_, uia::NavigateDirection_FirstChild, &hr));
  EXPECT_EQ(hr, uia::kElementNotAvailable);
  EXPECT_EQ(simple(one)->GetPropertyValue(uia::kNameProperty, &v), uia::kElementNotAvailable);
  EXPECT_EQ(invoke->Invoke(), uia::kElementNotAvailable);
  EXPECT_EQ(one->SetFocus(), uia::kElementNotAvailable);
}

}  // namespace
}  // namespace zv
