// The simulated machine itself: installation, the lock, faults, the change
// log, handles, the virtual clock, the environment and the drives.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "os/sim/state.h"
#include "text/lower.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

// The machine that Installed looks up for each primitive; SimInstall swaps it. Being atomic
// protects the pointer alone, while what the machine holds is guarded by the mutex in its State.
std::atomic<Machine*> g_installed{nullptr};

// 100 GiB, that is 107,374,182,400 bytes.
constexpr uint64_t kDefaultFreeBytes = 100ull << 30;
constexpr uint64_t kNsPerMs = 1'000'000;

// Decides whether a fault that fires also updates the calling thread's COM error description in
// State::fault.
bool is_com_call(Call call) {
  switch (call) {
    case Call::ComInitialize:
    case Call::ComInitializeSecurity:
    case Call::CreateLocator:
    case Call::ConnectServer:
    case Call::SetProxyBlanket:
    case Call::GetProperty:
    case Call::ExecQuery:
    case Call::WmiNext:
    case Call::ExecMethod:
      return true;
    default:
      return false;
  }
}

// Calls whose fault subject normalise_subject reads as a file path. A call left out here keeps its
// subject as the test wrote it.
bool is_file_call(Call call) {
  switch (call) {
    case Call::FindFirstFile:
    case Call::FindNextFile:
    case Call::GetAttributes:
    case Call::SetAttributes:
    case Call::DeleteFile:
    case Call::DeleteFilePosix:
    case Call::RemoveDirectory:
    case Call::SetOwner:
    case Call::SetDacl:
    case Call::DiskFreeSpace:
    case Call::CreateProcess:
    case Call::OpenFile:
    case Call::ReadFile:
    case Call::CreateFile:
    case Call::WriteFile:
      return true;
    default:
      return false;
  }
}

// Calls whose subject is a bare key path, so trailing backslashes carry no meaning. RegQueryValue,
// RegDeleteValue and RegSetValue are left out because their subject ends in a value name, and a
// value name may itself end in a backslash.
bool is_registry_call(Call call) {
  switch (call) {
    case Call::RegOpenKey:
    case Call::RegEnumKey:
    case Call::RegEnumValue:
    case Call::RegDeleteKey:
    case Call::RegDeleteTree:
      return true;
    default:
      return false;
  }
}

std::shared_ptr<RegNode> make_hive(const char16_t* name) {
  auto node = std::make_shared<RegNode>();
  node->name = name;
  return node;
}

}  // namespace

// Never returns, and callers rely on that: Installed, for one, dereferences the machine pointer
// right after its null check.
void fatal(std::string_view message) {
  // A string_view need not end in a NUL, so the length is passed as the precision.
  std::fprintf(stderr, "zv::sim: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

// Gives the form in which names are compared. Each unit is replaced in place, so the result has as
// many units as the name.
Wide fold(WideView name) {
  Wide out(name);
  std::string lowered;
  for (char16_t& unit : out) {
    if (unit < 0x80) {
      if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
      continue;
    }
    // Half of a surrogate pair has no lower case of its own. Leaving both halves alone means
    // characters above U+FFFF compare exactly, and unpaired surrogates survive.
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    lowered.clear();
    append_lower(lowered, unit);
    size_t pos = 0;
    const char32_t cp = next_code_point(lowered, pos);
    // The lower case is taken only if it is one code point that fits one unit and is not ASCII.
    // U+00C9 becomes U+00E9, but the Kelvin sign U+212A, whose lower case is an ASCII "k", stays
    // itself; otherwise the result would hold a lower-case ASCII letter, which the branch above
    // never leaves.
    if (pos == lowered.size() && cp >= 0x80 && cp < 0x10000) unit = static_cast<char16_t>(cp);
  }
  return out;
}

bool same_name(std::string_view a, std::string_view b) {
  return fold(wide_from_wtf8(a)) == fold(wide_from_wtf8(b));
}

std::string decimal(uint64_t value) { return std::to_string(value); }

// Gives the upper-case letter, or 0 for anything else. A negative char widens to a huge value and
// so gives 0 too.
char drive_letter(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<char>(c - U'a' + U'A');
  if (c >= U'A' && c <= U'Z') return static_cast<char>(c);
  return 0;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// call added without a name.
std::string_view call_name(Call call) {
  switch (call) {
    case Call::RegOpenKey: return "RegOpenKey";
    case Call::RegQueryValue: return "RegQueryValue";
    case Call::RegEnumKey: return "RegEnumKey";
    case Call::RegEnumValue: return "RegEnumValue";
    case Call::RegDeleteValue: return "RegDeleteValue";
    case Call::RegDeleteKey: return "RegDeleteKey";
    case Call::RegDeleteTree: return "RegDeleteTree";
    case Call::FindFirstFile: return "FindFirstFile";
    case Call::FindNextFile: return "FindNextFile";
    case Call::GetAttributes: return "GetAttributes";
    case Call::SetAttributes: return "SetAttributes";
    case Call::DeleteFile: return "DeleteFile";
    case Call::DeleteFilePosix: return "DeleteFilePosix";
    case Call::RemoveDirectory: return "RemoveDirectory";
    case Call::SetOwner: return "SetOwner";
    case Call::SetDacl: return "SetDacl";
    case Call::DiskFreeSpace: return "DiskFreeSpace";
    case Call::ProcessSession: return "ProcessSession";
    case Call::OpenProcess: return "OpenProcess";
    case Call::TerminateProcess: return "TerminateProcess";
    case Call::OpenProcessToken: return "OpenProcessToken";
    case Call::GetTokenUser: return "GetTokenUser";
    case Call::ConvertSid: return "ConvertSid";
    case Call::CreateSnapshot: return "CreateSnapshot";
    case Call::ProcessNext: return "ProcessNext";
    case Call::CreateProcess: return "CreateProcess";
    case Call::WaitProcess: return "WaitProcess";
    case Call::ComInitialize: return "ComInitialize";
    case Call::CreateLocator: return "CreateLocator";
    case Call::ConnectServer: return "ConnectServer";
    case Call::SetProxyBlanket: return "SetProxyBlanket";
    case Call::GetProperty: return "GetProperty";
    case Call::ComInitializeSecurity: return "ComInitializeSecurity";
    case Call::OpenFile: return "OpenFile";
    case Call::ReadFile: return "ReadFile";
    case Call::CreateFile: return "CreateFile";
    case Call::WriteFile: return "WriteFile";
    case Call::LookupPrivilege: return "LookupPrivilege";
    case Call::AdjustPrivilege: return "AdjustPrivilege";
    case Call::CreateWellKnownSid: return "CreateWellKnownSid";
    case Call::SetEntriesInAcl: return "SetEntriesInAcl";
    case Call::QueryImageName: return "QueryImageName";
    case Call::ExecQuery: return "ExecQuery";
    case Call::WmiNext: return "WmiNext";
    case Call::ExecMethod: return "ExecMethod";
    case Call::CredEnumerate: return "CredEnumerate";
    case Call::CredDelete: return "CredDelete";
    case Call::ReadPipe: return "ReadPipe";
    case Call::CreateShellLink: return "CreateShellLink";
    case Call::LoadShellLink: return "LoadShellLink";
    case Call::GetLinkPath: return "GetLinkPath";
    case Call::RegSetValue: return "RegSetValue";
    case Call::ChangeNotify: return "ChangeNotify";
    case Call::ModuleFileName: return "ModuleFileName";
  }
  return "?";
}

// Brings a scripted subject to the spelling that fault() is asked about. Case is left alone
// because same_name ignores it, and an empty subject stays empty, since that is the wildcard.
std::string normalise_subject(Call call, std::string_view subject) {
  if (is_file_call(call) && !subject.empty()) {
    uint32_t error = 0;
    // A subject that does not parse as a path is not an error here: the code is dropped and the
    // text is used as written.
    if (auto parsed = parse_path(wide_from_wtf8(subject), error)) return parsed->text;
  }
  std::string out(subject);
  if (is_registry_call(call)) {
    while (!out.empty() && out.back() == '\\') out.pop_back();
  }
  return out;
}

// ---- State ---------------------------------------------------------------

Machine::State::State() {
  // All four hives exist from the start, so census() can dereference a hive without a check.
  hive(Root::LocalMachine) = make_hive(u"HKEY_LOCAL_MACHINE");
  hive(Root::CurrentUser) = make_hive(u"HKEY_CURRENT_USER");
  hive(Root::Users) = make_hive(u"HKEY_USERS");
  hive(Root::ClassesRoot) = make_hive(u"HKEY_CLASSES_ROOT");

  Drive c;
  c.free_bytes = kDefaultFreeBytes;
  c.root = std::make_unique<FileNode>();
  c.root->attributes = sys::file::attribute_directory;
  drives.emplace('C', std::move(c));

  Process own;
  own.pid = 4000;
  own.exe_file = u"zarvelin.exe";
  own.session = 1;
  own.user = *sid_from_string("S-1-5-21-1000-1000-1000-1001");
  own.image_path = "C:\\Zarvelin\\zarvelin.exe";
  // Must be built before the move below, which takes image_path away with the process.
  command_line = "\"" + own.image_path + "\"";
  processes.push_back(std::move(own));
}

// Takes the first scripted fault that matches, in the order added, and uses up one of its firings.
// It takes no lock itself, so the caller must hold the state's mutex.
std::optional<uint32_t> Machine::State::fault(Call call, std::string_view subject) {
  for (ScriptedFault& f : faults) {
    if (f.fault.call != call) continue;
    // A used-up fault is skipped, not removed, so a later one for the same call can take over.
    // With times = 2 it fires at fired 0 and 1, and the third call passes it by.
    if (f.fault.times != 0 && f.fired >= f.fault.times) continue;
    if (!f.fault.subject.empty() && !same_name(f.fault.subject, subject)) continue;
    ++f.fired;
    if (is_com_call(call)) {
      if (f.fault.com_description) {
        com_errors[std::this_thread::get_id()] = *f.fault.com_description;
      } else {
        // Without this, the thread would still see the description left by an earlier COM fault.
        com_errors.erase(std::this_thread::get_id());
      }
    }
    return f.fault.code;
  }
  return std::nullopt;
}

void Machine::State::log(Call call, std::string_view subject) {
  std::string line(call_name(call));
  line += ' ';
  line += subject;
  changes.push_back(std::move(line));
}

uintptr_t Machine::State::add_handle(HandleData data) {
  // One counter serves all machines, so a value is never handed out twice and a handle from one
  // machine cannot be mistaken for another's. It is atomic because each machine locks only its own
  // mutex. The values run 0x1000, 0x1004, 0x1008.
  static std::atomic<uintptr_t> next{0x1000};
  const uintptr_t value = next.fetch_add(4);
  handles.emplace(value, std::move(data));
  return value;
}

void Machine::State::advance_ns(uint64_t ns) {
  now_ns += ns;
  for (Process& p : processes) {
    // A process ends at exactly its end time, not after it. One without an end time is never ended
    // by the clock.
    if (!p.ended && p.end_ns && *p.end_ns <= now_ns) p.ended = true;
  }
}

// Searches from the newest entry, so when an id occurs more than once its latest holder is found.
// Ended processes are found too; a caller that needs a running one must check `ended`.
Process* Machine::State::process(uint32_t pid) {
  for (auto p = processes.rbegin(); p != processes.rend(); ++p) {
    if (p->pid == pid) return &*p;
  }
  return nullptr;
}

// A wanted id must belong to no listed process, not even an ended one; 0 asks for a free one. The
// search goes up in steps of 4, so if next_pid stood at 4000, the program's own id, the result
// would be 4004.
uint32_t Machine::State::assign_pid(uint32_t wanted) {
  if (wanted != 0) {
    if (process(wanted) != nullptr) fatal("process id " + decimal(wanted) + " is already in use");
    return wanted;
  }
  while (process(next_pid) != nullptr) next_pid += 4;
  const uint32_t pid = next_pid;
  next_pid += 4;
  return pid;
}

Installed::Installed(const char* primitive) {
  Machine* machine = g_installed.load();
  if (machine == nullptr) {
    fatal(std::string("sys::") + primitive +
          " called with no simulated machine installed (use sim::SimInstall)");
  }
  state_ = &machine->state();
  // The lock is taken before the count is touched. The mutex is recursive, so code run from within
  // a primitive, such as a scripted change, can call the Machine API or another primitive on the
  // same thread.
  lock_ = std::unique_lock<std::recursive_mutex>(state_->mutex);
  ++state_->call_counts[primitive];
}

// ---- Machine ---------------------------------------------------------------

Machine::Machine() : state_(std::make_unique<State>()) {}
Machine::~Machine() {
  // Checked because g_installed would otherwise be left pointing at freed memory. The SimInstall
  // must therefore go out of scope before its machine does.
  if (g_installed.load() == this) fatal("a Machine was destroyed while it is installed");
}

// The machine installed before is remembered and put back by the destructor, so installs may nest
// as long as they end in reverse order.
SimInstall::SimInstall(Machine& machine) : previous_(g_installed.exchange(&machine)) {}
SimInstall::~SimInstall() { g_installed.store(previous_); }

Machine* installed_machine() { return g_installed.load(); }

void Machine::set_drive(char letter, uint32_t drive_type, uint64_t free_bytes) {
  auto l = lock(*state_);
  const char upper = drive_letter(letter);
  if (upper == 0) fatal("set_drive: not a drive letter");
  Drive& d = state_->drives[upper];
  d.type = drive_type;
  d.free_bytes = free_bytes;
  // Only a new drive gets an empty root; changing the type or free space of an existing one keeps
  // its files.
  if (!d.root) {
    d.root = std::make_unique<FileNode>();
    d.root->attributes = sys::file::attribute_directory;
  }
}

uint64_t Machine::free_bytes(char letter) const {
  auto l = lock(*state_);
  auto it = state_->drives.find(drive_letter(letter));
  return it == state_->drives.end() ? 0 : it->second.free_bytes;
}

uint64_t Machine::now_ns() const {
  auto l = lock(*state_);
  return state_->now_ns;
}

void Machine::advance_ms(uint64_t ms) {
  auto l = lock(*state_);
  state_->advance_ns(ms * kNsPerMs);
}

void Machine::add_fault(Fault fault) {
  auto l = lock(*state_);
  // Done once here, so that fault() needs only a name comparison at each call.
  fault.subject = normalise_subject(fault.call, fault.subject);
  state_->faults.push_back({std::move(fault), 0});
}

void Machine::clear_faults() {
  auto l = lock(*state_);
  state_->faults.clear();
}

// A reference to the live log, not a copy: it shows later changes and is empty after
// clear_changes(). No lock is held while the caller reads it.
const std::vector<std::string>& Machine::changes() const { return state_->changes; }

void Machine::clear_changes() {
  auto l = lock(*state_);
  state_->changes.clear();
}

size_t Machine::open_handles() const {
  auto l = lock(*state_);
  return state_->handles.size();
}

std::map<std::string, uint64_t> Machine::call_counts() const {
  auto l = lock(*state_);
  std::map<std::string, uint64_t> counts;
  // Adding instead of assigning merges entries whose keys turn into the same text.
  for (const auto& [name, count] : state_->call_counts) counts[name] += count;
  return counts;
}

void Machine::clear_call_counts() {
  auto l = lock(*state_);
  state_->call_counts.clear();
}

namespace {

// Counts what lies below the node but neither the node nor its own values. For a hive holding only
// SOFTWARE\X, with two values in X, it adds 2 keys and 2 values.
void count_keys(const RegNode& node, Machine::Census& census) {
  for (const auto& [folded, child] : node.subkeys) {
    ++census.keys;
    census.values += child->values.size();
    count_keys(*child, census);
  }
}

void count_entries(const FileNode& node, Machine::Census& census) {
  for (const auto& [folded, child] : node.children) {
    if (child->is_directory()) {
      ++census.folders;
      count_entries(*child, census);
    } else {
      ++census.files;
    }
  }
}

}  // namespace

Machine::Census Machine::census() const {
  auto l = lock(*state_);
  Census census;
  for (Root root : {Root::LocalMachine, Root::CurrentUser}) {
    const RegNode& hive = *state_->hive(root);
    // Values directly in the hive are added here because count_keys leaves out those of the node
    // it starts from.
    census.values += hive.values.size();
    count_keys(hive, census);
  }
  for (const auto& [letter, drive] : state_->drives) {
    if (drive.root) count_entries(*drive.root, census);
  }
  return census;
}

}  // namespace zv::sim
