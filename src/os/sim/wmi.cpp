// Simulated WMI: the locator, the "root\cimv2" services, WMI objects with
// properties, queries, their rows and method calls.
#include <algorithm>
#include <cctype>

#include "os/sim/state.h"
#include "os/sys_wmi.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint32_t kEInvalidArg = 0x80070057u;
constexpr uint32_t kRpcServerUnavailable = 0x800706BAu;
constexpr uint32_t kWbemENotFound = 0x80041002u;
constexpr uint32_t kWbemEInvalidClass = 0x80041010u;
constexpr uint32_t kWbemEInvalidQuery = 0x80041017u;
constexpr uint32_t kWbemEInvalidMethod = 0x8004102Eu;
constexpr uint32_t kCoENotInitialized = 0x800401F0u;
constexpr uint32_t kWbemEInvalidNamespace = 0x8004100Eu;

bool is_cimv2(std::string_view ns) {
  return same_name(ns, "root\\cimv2") || same_name(ns, "\\\\.\\root\\cimv2");
}

// ---- The part of WQL the simulation understands ------------------------------

struct Token {
  enum Kind { Word, Text, Symbol } kind;
  std::string text;
};

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::optional<std::vector<Token>> tokenize(std::string_view query) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < query.size()) {
    const char c = query[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (is_word_char(c)) {
      size_t end = i;
      while (end < query.size() && is_word_char(query[end])) ++end;
      tokens.push_back({Token::Word, std::string(query.substr(i, end - i))});
      i = end;
    } else if (c == '\'') {
      const size_t end = query.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      std::string text(query.substr(i + 1, end - i - 1));
      if (text.find('\\') != std::string::npos) return std::nullopt;  // no escapes here
      tokens.push_back({Token::Text, std::move(text)});
      i = end + 1;
    } else if (c == '*' || c == ',' || c == '=') {
      tokens.push_back({Token::Symbol, std::string(1, c)});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

struct Condition {
  std::string property;
  std::optional<std::string> equals;  // absent: a NULL test
  bool not_null = false;
};

struct Query {
  std::string class_name;
  std::vector<Condition> conditions;
};

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::optional<Query> parse() {
    Query q;
    if (!keyword("SELECT")) return std::nullopt;
    if (!symbol("*")) {
      do {
        if (!word()) return std::nullopt;
      } while (symbol(","));
    }
    if (!keyword("FROM")) return std::nullopt;
    auto class_name = word();
    if (!class_name) return std::nullopt;
    q.class_name = *class_name;
    if (keyword("WHERE")) {
      do {
        auto condition = parse_condition();
        if (!condition) return std::nullopt;
        q.conditions.push_back(std::move(*condition));
      } while (keyword("AND"));
    }
    if (at_ < tokens_.size()) return std::nullopt;
    return q;
  }

 private:
  std::optional<Condition> parse_condition() {
    Condition c;
    auto property = word();
    if (!property) return std::nullopt;
    c.property = *property;
    if (symbol("=")) {
      if (at_ >= tokens_.size() || tokens_[at_].kind != Token::Text) return std::nullopt;
      c.equals = tokens_[at_++].text;
      return c;
    }
    if (!keyword("IS")) return std::nullopt;
    c.not_null = keyword("NOT");
    if (!keyword("NULL")) return std::nullopt;
    return c;
  }

  static bool is_keyword(std::string_view text) {
    for (std::string_view k : {"SELECT", "FROM", "WHERE", "AND", "IS", "NOT", "NULL"}) {
      if (same_name(text, k)) return true;
    }
    return false;
  }

  bool keyword(std::string_view k) {
    if (at_ < tokens_.size() && tokens_[at_].kind == Token::Word && same_name(tokens_[at_].text, k)) {
      ++at_;
      return true;
    }
    return false;
  }
  bool symbol(std::string_view s) {
    if (at_ < tokens_.size() && tokens_[at_].kind == Token::Symbol && tokens_[at_].text == s) {
      ++at_;
      return true;
    }
    return false;
  }
  std::optional<std::string> word() {
    if (at_ < tokens_.size() && tokens_[at_].kind == Token::Word && !is_keyword(tokens_[at_].text)) {
      return tokens_[at_++].text;
    }
    return std::nullopt;
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
};

std::optional<std::string> property(const WmiObject& object, std::string_view name) {
  for (const auto& [key, value] : object.properties) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

bool matches(const WmiObject& object, const Query& q) {
  if (!same_name(object.class_name, q.class_name)) return false;
  for (const Condition& c : q.conditions) {
    const auto value = property(object, c.property);
    if (c.equals) {
      if (!value || !same_name(*value, *c.equals)) return false;
    } else if (value.has_value() != c.not_null) {
      return false;
    }
  }
  return true;
}

bool class_exists(Machine::State& s, std::string_view class_name) {
  if (s.wmi_classes.count(fold(wide_from_wtf8(class_name))) != 0) return true;
  return std::any_of(s.wmi_objects.begin(), s.wmi_objects.end(),
                     [&](const WmiObject& o) { return same_name(o.class_name, class_name); });
}

// The object's path as WMI would give it.
std::optional<std::string> object_path(const WmiObject& object) {
  if (auto relpath = property(object, "__RELPATH")) return relpath;
  if (auto id = property(object, "ID")) return object.class_name + ".ID=\"" + *id + "\"";
  return std::nullopt;
}

// A plain failure leaves no error object behind.
uint32_t plain_failure(Machine::State& s, uint32_t hr) {
  s.com_errors.erase(std::this_thread::get_id());
  return hr;
}

bool is_services(Machine::State& s, const sys::ComObject& object) {
  return s.handle<ComServices>(object.value()) != nullptr && s.wmi_row_sets.count(object.value()) == 0;
}

}  // namespace

// ---- Machine API ---------------------------------------------------------------

void Machine::set_wmi_available(bool up) {
  auto l = lock(*state_);
  state_->wmi_available = up;
}

sys::ComObject Machine::add_wmi_object(std::string_view class_name,
                                       std::map<std::string, std::string> properties) {
  auto l = lock(*state_);
  state_->wmi_objects.push_back({std::string(class_name), std::move(properties)});
  return sys::ComObject(state_->add_handle(ComWmiRef{state_->wmi_objects.size() - 1}), true);
}

void Machine::add_wmi_class(std::string_view class_name) {
  auto l = lock(*state_);
  state_->wmi_classes.insert(fold(wide_from_wtf8(class_name)));
}

void Machine::add_wmi_method(std::string_view class_name, std::string_view method,
                             std::function<void(std::map<std::string, std::string>&)> effect) {
  auto l = lock(*state_);
  state_->wmi_methods.push_back({std::string(class_name), std::string(method), std::move(effect)});
}

std::vector<std::map<std::string, std::string>> Machine::wmi_objects(std::string_view class_name) const {
  auto l = lock(*state_);
  std::vector<std::map<std::string, std::string>> out;
  for (const WmiObject& o : state_->wmi_objects) {
    if (same_name(o.class_name, class_name)) out.push_back(o.properties);
  }
  return out;
}

}  // namespace zv::sim

// ---- Primitives ------------------------------------------------------------------

namespace zv::sys {

using sim::Installed;

uint32_t create_wbem_locator(ComObject& locator) {
  Installed s("create_wbem_locator");
  locator.reset();
  if (auto code = s->fault(sim::Call::CreateLocator, "")) return *code;
  if (s->com_threads.count(std::this_thread::get_id()) == 0) return sim::kCoENotInitialized;
  locator = ComObject(s->add_handle(sim::ComLocator{}), true);
  return err::success;
}

uint32_t wbem_connect_server(const ComObject& locator, WideView ns, ComObject& services) {
  Installed s("wbem_connect_server");
  services.reset();
  if (s->handle<sim::ComLocator>(locator.value()) == nullptr) return sim::kEInvalidArg;
  const std::string name = wtf8_from_wide(ns);
  if (auto code = s->fault(sim::Call::ConnectServer, name)) return *code;
  if (!s->wmi_available) {
    s->com_errors.erase(std::this_thread::get_id());
    return sim::kRpcServerUnavailable;
  }
  if (!sim::is_cimv2(name)) {
    s->com_errors.erase(std::this_thread::get_id());
    return sim::kWbemEInvalidNamespace;
  }
  services = ComObject(s->add_handle(sim::ComServices{}), true);
  return err::success;
}

uint32_t set_wbem_proxy_blanket(const ComObject& services) {
  Installed s("set_wbem_proxy_blanket");
  if (s->handle<sim::ComServices>(services.value()) == nullptr) return sim::kEInvalidArg;
  if (auto code = s->fault(sim::Call::SetProxyBlanket, "")) return *code;
  return err::success;
}

uint32_t wbem_get_property_text(const ComObject& object, WideView name, Wide& out) {
  Installed s("wbem_get_property_text");
  const sim::ComWmiRef* ref = s->handle<sim::ComWmiRef>(object.value());
  if (ref == nullptr) return sim::kEInvalidArg;
  const std::string name8 = wtf8_from_wide(name);
  if (auto code = s->fault(sim::Call::GetProperty, name8)) return *code;
  for (const auto& [property, value] : s->wmi_objects[ref->object].properties) {
    if (sim::same_name(property, name8)) {
      out = wide_from_wtf8(value);
      return err::success;
    }
  }
  return sim::kWbemENotFound;
}

uint32_t wbem_exec_query(const ComObject& services, WideView query, uint32_t flags, ComObject& rows) {
  Installed s("wbem_exec_query");
  rows.reset();
  (void)flags;  // every query of the simulation is answered at once
  if (!sim::is_services(*s, services)) return sim::kEInvalidArg;
  const std::string text = wtf8_from_wide(query);
  if (auto code = s->fault(sim::Call::ExecQuery, text)) return *code;
  if (!s->wmi_available) return sim::plain_failure(*s, sim::kRpcServerUnavailable);
  auto tokens = sim::tokenize(text);
  std::optional<sim::Query> parsed;
  if (tokens) parsed = sim::Parser(std::move(*tokens)).parse();
  if (!parsed) return sim::plain_failure(*s, sim::kWbemEInvalidQuery);
  if (!sim::class_exists(*s, parsed->class_name)) return sim::plain_failure(*s, sim::kWbemEInvalidClass);
  sim::Machine::State::WmiRowSet set;
  set.class_name = parsed->class_name;
  for (size_t i = 0; i < s->wmi_objects.size(); ++i) {
    if (sim::matches(s->wmi_objects[i], *parsed)) set.objects.push_back(i);
  }
  const uintptr_t value = s->add_handle(sim::ComServices{});
  s->wmi_row_sets[value] = std::move(set);
  rows = ComObject(value, true);
  return err::success;
}

uint32_t wbem_next(const ComObject& rows, uint32_t timeout_ms, ComObject& row, uint32_t& returned) {
  Installed s("wbem_next");
  row.reset();
  returned = 0;
  (void)timeout_ms;  // the rows are there at once
  auto it = s->wmi_row_sets.find(rows.value());
  if (it == s->wmi_row_sets.end() || s->handle<sim::ComServices>(rows.value()) == nullptr) {
    return sim::kEInvalidArg;
  }
  sim::Machine::State::WmiRowSet& set = it->second;
  if (auto code = s->fault(sim::Call::WmiNext, set.class_name)) return *code;
  if (set.next >= set.objects.size()) return wmi::s_false;
  row = ComObject(s->add_handle(sim::ComWmiRef{set.objects[set.next++]}), true);
  returned = 1;
  return wmi::s_no_error;
}

uint32_t wbem_exec_method(const ComObject& services, WideView object_path, WideView method) {
  Installed s("wbem_exec_method");
  if (!sim::is_services(*s, services)) return sim::kEInvalidArg;
  const std::string path = wtf8_from_wide(object_path);
  const std::string name = wtf8_from_wide(method);
  const std::string subject = path + " " + name;
  if (auto code = s->fault(sim::Call::ExecMethod, subject)) return *code;
  if (!s->wmi_available) return sim::plain_failure(*s, sim::kRpcServerUnavailable);
  for (sim::WmiObject& object : s->wmi_objects) {
    const auto own_path = sim::object_path(object);
    if (!own_path || !sim::same_name(*own_path, path)) continue;
    for (const auto& m : s->wmi_methods) {
      if (!sim::same_name(m.class_name, object.class_name) || !sim::same_name(m.method, name)) continue;
      if (m.effect) m.effect(object.properties);
      s->log(sim::Call::ExecMethod, subject);
      return err::success;
    }
    return sim::plain_failure(*s, sim::kWbemEInvalidMethod);
  }
  return sim::plain_failure(*s, sim::kWbemENotFound);
}

}  // namespace zv::sys
