// The window's whole check in one process, timed: one check series (the
// machine context and the survey), then the dry runs of Office, Visio,
// Project and Everything without the user's settings, in the order the
// window's check thread runs them. Each report is written into the folder
// as the command line writes its report file, in English:
//
//   zvcheck.exe REPORT_FOLDER
//     -> REPORT_FOLDER\office.txt, visio.txt, project.txt, everything.txt
//
// It prints one line per part, "<part> <milliseconds> ms" (survey, office,
// visio, project, everything, total), for the benchmark to read.
// Exit code: 0; 2 when the argument is wrong (no folder, more than one
// argument, not an existing folder); 1 when a report cannot be written.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "engine/front_door.h"
#include "text/language.h"
#include "text/utf.h"

namespace {

struct Target {
  zv::ProductFamily family;
  const char* name;
};

constexpr Target kTargets[] = {
    {zv::ProductFamily::Office, "office"},
    {zv::ProductFamily::Visio, "visio"},
    {zv::ProductFamily::Project, "project"},
    {zv::ProductFamily::Everything, "everything"},
};

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool is_folder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 || argv[1][0] == L'\0') {
    std::fprintf(stderr, "usage: zvcheck.exe REPORT_FOLDER\n");
    return 2;
  }
  const std::string folder = zv::wtf8_from_wide(reinterpret_cast<const char16_t*>(argv[1]));
  if (!is_folder(argv[1])) {
    std::fprintf(stderr, "zvcheck: not a folder: %s\n", folder.c_str());
    return 2;
  }
  const bool ends_with_separator = folder.back() == '\\' || folder.back() == '/';
  const std::string base = ends_with_separator ? folder : folder + "\\";

  zv::set_language(zv::Language::English);
  const Clock::time_point start = Clock::now();
  zv::CheckSeries series;
  std::printf("survey %.1f ms\n", ms_since(start));
  std::fflush(stdout);

  for (const Target& target : kTargets) {
    const Clock::time_point run_start = Clock::now();
    const zv::RunReport run = series.dry_run_report(target.family, false);
    const double run_ms = ms_since(run_start);
    const std::string path = base + target.name + ".txt";
    if (!zv::write_report_file(path, run.text)) {
      std::fprintf(stderr, "zvcheck: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s %.1f ms\n", target.name, run_ms);
    std::fflush(stdout);
  }
  std::printf("total %.1f ms\n", ms_since(start));
  return 0;
}
