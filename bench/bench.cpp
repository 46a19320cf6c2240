// Benchmark of whole compiles through the C interface over the generated sheet families of
// sheets.hpp, each at several sizes. Not a test: it prints per case the input and output size,
// the best time of several runs after a warm-up run, the throughput and a hash of the output
// (or of the message of a run that stopped), so runs before and after a change can be compared.
//   quor_bench [REPETITIONS]    every case in this process, REPETITIONS timed runs each (5)
//   quor_bench --quick          every family at a tenth of its smallest size, one run;
//                               fails when a compile does
//   quor_bench --list           the case names, one a line
//   quor_bench --case NAME [--runs N] [--save-input FILE] [--save-output FILE]
//                               one case, as one line of JSON with the peak resident memory
//                               of this process: run each case in a process of its own
//   quor_bench --case NAME --threads N [--runs N]
//                               N compiles on N threads at once against one alone, as JSON
//   quor_bench --file PATH [...] a style sheet read from a file, as one case named after the
//                               file (its name without the extension) with the options of
//                               --case: real sheets, such as those bench/'s packages ship
// `npm run bench` (scripts/bench.js) runs the cases one process each and prints the table.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "quor.h"
#include "sheets.hpp"

namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name; // such as "framework-2x"
  const Bench::Family* family;
  int scale; // the multiple of the family's base count; 0 for a smoke case
  int count;
};

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const Bench::Family& family : Bench::families()) {
    for (int scale : Bench::scales()) {
      cases.push_back({std::string(family.name) + "-" + std::to_string(scale) + "x", &family, scale,
                       scale * family.base_count});
    }
  }
  return cases;
}

// A tenth of each family's smallest timed size: enough to run every generator and every
// kind of rule it makes, small enough for a sanitizer build.
std::vector<Case> smoke_cases() {
  std::vector<Case> cases;
  for (const Bench::Family& family : Bench::families()) {
    cases.push_back(
        {std::string(family.name) + "-smoke", &family, 0, std::max(1, family.base_count / 10)});
  }
  return cases;
}

const Case* find_case(const std::vector<Case>& cases, const std::string& name) {
  for (const Case& c : cases) {
    if (c.name == name) {
      return &c;
    }
  }
  return nullptr;
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary).write(text.data(), text.size());
}

// The whole file; false when it is not a file that can be read.
bool read_file(const fs::path& path, std::string& text) {
  std::error_code error;
  std::ifstream file(path, std::ios::binary);
  if (!fs::is_regular_file(path, error) || !file) {
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// The directory a sheet's partials are written to, searched by its compiles, and removed with
// everything in it when the sheet is done with.
class Partials_Directory {
public:
  explicit Partials_Directory(const Bench::Sheet& sheet) {
    if (sheet.partials.empty()) {
      return;
    }
    path_ = fs::temp_directory_path() / ("quor-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
    for (const Bench::Partial& partial : sheet.partials) {
      write_file(path_ / partial.file_name, partial.text);
    }
  }
  ~Partials_Directory() {
    if (!path_.empty()) {
      std::error_code ignored;
      fs::remove_all(path_, ignored);
    }
  }
  Partials_Directory(const Partials_Directory&) = delete;
  Partials_Directory& operator=(const Partials_Directory&) = delete;

  // Empty for a sheet without partials.
  std::string path() const { return path_.string(); }

private:
  fs::path path_;
};

// A prepared sheet: its text, its partials on disk.
struct Input {
  const Bench::Sheet& sheet;
  std::string include_path;
};

uint32_t fnv1a(const char* text) {
  uint32_t hash = 0x811c9dc5u;
  for (; text && *text; ++text) {
    hash = (hash ^ static_cast<unsigned char>(*text)) * 0x01000193u;
  }
  return hash;
}

struct Compile {
  double seconds = 0;
  int status = 0;
  std::size_t output_bytes = 0;
  uint32_t hash = 0;         // of the output, or of the error text when the compile failed
  std::string error_message; // the formatted message of a failed compile
};

// One whole compile of a data job; only the run is timed, not making and freeing the job.
// `output` receives the CSS when not null.
Compile compile_once(const Input& input, std::string* output = nullptr) {
  const std::string& text = input.sheet.entry;
  char* source = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(source, text.c_str(), text.size() + 1);
  Quor_Data_Job* job = quor_new_data_job(source);
  Quor_Settings* settings = &job->job.settings;
  quor_settings_set_indented_syntax(settings, input.sheet.indented_syntax);
  if (!input.include_path.empty()) {
    quor_settings_set_include_path(settings, input.include_path.c_str());
  }
  const auto start = std::chrono::steady_clock::now();
  Compile result;
  result.status = quor_run_data_job(job);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const char* css = quor_job_get_output_text(&job->job);
  result.output_bytes = css ? std::strlen(css) : 0;
  result.hash = fnv1a(css ? css : quor_job_get_error_text(&job->job));
  if (result.status != 0) {
    const char* message = quor_job_get_error_message(&job->job);
    result.error_message = message ? message : "";
  }
  if (output != nullptr) {
    *output = css ? css : "";
  }
  quor_free_data_job(job);
  return result;
}

// The best of `runs` compiles after one untimed warm-up run (none when `warm_up` is false);
// the other fields are those of the last run.
Compile best_of(const Input& input, int runs, bool warm_up, std::string* output = nullptr) {
  if (warm_up) {
    compile_once(input);
  }
  Compile best;
  best.seconds = 1e30;
  for (int r = 0; r < runs; ++r) {
    const double best_seconds = best.seconds;
    best = compile_once(input, r + 1 == runs ? output : nullptr);
    best.seconds = std::min(best.seconds, best_seconds);
  }
  return best;
}

// The kernel's high-water mark of this process's resident memory, in bytes; 0 where the
// system does not tell.
long peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::atol(line.c_str() + 6) * 1024L;
    }
  }
  return 0;
}

void print_line(const std::string& name, std::size_t input_bytes, const Compile& compile) {
  const double megabytes = input_bytes / 1e6;
  std::printf("%-18s %10zu B in  %10zu B out  %10.3f ms  %7.2f MB/s  status %d  hash %08x\n",
              name.c_str(), input_bytes, compile.output_bytes, compile.seconds * 1e3,
              megabytes / compile.seconds, compile.status, compile.hash);
  if (compile.status != 0) {
    std::printf("  %s\n", compile.error_message.c_str());
  }
  std::fflush(stdout);
}

// Runs the cases in this process, one line each; returns whether every compile succeeded.
bool run_in_process(const std::vector<Case>& cases, int runs, bool warm_up) {
  std::printf("quor %s, best of %d run%s%s\n", quor_version_text(), runs, runs == 1 ? "" : "s",
              warm_up ? " after a warm-up run" : "");
  bool all_succeeded = true;
  for (const Case& c : cases) {
    const Bench::Sheet sheet = c.family->make(c.count);
    const Partials_Directory partials(sheet);
    const Compile compile = best_of({sheet, partials.path()}, runs, warm_up);
    print_line(c.name, sheet.input_bytes(), compile);
    all_succeeded = all_succeeded && compile.status == 0;
  }
  return all_succeeded;
}

// A sheet timed on its own, with the names its line of JSON carries.
struct Named_Sheet {
  std::string name;
  std::string family;
  int scale;
  Bench::Sheet sheet;
};

Named_Sheet named_sheet(const Case& c) {
  return {c.name, c.family->name, c.scale, c.family->make(c.count)};
}

// A file's sheet is a family of its own, of one size.
Named_Sheet file_sheet(const fs::path& path, std::string text) {
  Bench::Sheet sheet;
  sheet.entry = std::move(text);
  const std::string name = path.stem().string();
  return {name, name, 1, std::move(sheet)};
}

// `text` as a JSON string; a file's name may hold any character.
std::string json_quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

struct Case_Options {
  int runs = 5;
  int threads = 0; // 0: time the case alone
  std::string save_input;
  std::string save_output;
};

void run_case_as_json(const Named_Sheet& named, const Case_Options& options) {
  const Bench::Sheet& sheet = named.sheet;
  const Partials_Directory partials(sheet);
  if (!options.save_input.empty()) {
    write_file(options.save_input, sheet.entry);
  }
  std::string output;
  const Compile compile = best_of({sheet, partials.path()}, options.runs, true,
                                  options.save_output.empty() ? nullptr : &output);
  if (!options.save_output.empty()) {
    write_file(options.save_output, output);
  }
  if (compile.status != 0) {
    std::fprintf(stderr, "%s: %s\n", named.name.c_str(), compile.error_message.c_str());
  }
  std::printf("{\"case\": %s, \"family\": %s, \"scale\": %d, \"input_bytes\": %zu, "
              "\"output_bytes\": %zu, \"best_seconds\": %.6f, \"runs\": %d, "
              "\"peak_bytes\": %ld, \"status\": %d, \"hash\": \"%08x\"}\n",
              json_quoted(named.name).c_str(), json_quoted(named.family).c_str(), named.scale,
              sheet.input_bytes(), compile.output_bytes, compile.seconds, options.runs,
              peak_resident_bytes(), compile.status, compile.hash);
}

// The wall time of `threads` compiles started together, one on each thread; whether all
// succeeded goes to `succeeded`.
double compile_on_threads(const Input& input, int threads, bool& succeeded) {
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      if (compile_once(input).status != 0) {
        ++failures;
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  succeeded = failures == 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Throughput of `threads` compiles at once against one compile alone, each the best of
// `runs` rounds after a warm-up: a speed-up of `threads` means no compile waits for another.
void run_threads_as_json(const Named_Sheet& named, const Case_Options& options) {
  const Bench::Sheet& sheet = named.sheet;
  const Partials_Directory partials(sheet);
  const Input input{sheet, partials.path()};
  const Compile alone = best_of(input, options.runs, true);
  bool succeeded = alone.status == 0;
  double together = 1e30;
  for (int r = 0; r <= options.runs; ++r) {
    bool round_succeeded = true;
    const double seconds = compile_on_threads(input, options.threads, round_succeeded);
    succeeded = succeeded && round_succeeded;
    together = r == 0 ? together : std::min(together, seconds); // round 0 warms up
  }
  std::printf("{\"case\": %s, \"threads\": %d, \"one_seconds\": %.6f, "
              "\"all_seconds\": %.6f, \"speedup\": %.3f, \"status\": %d}\n",
              json_quoted(named.name).c_str(), options.threads, alone.seconds, together,
              options.threads * alone.seconds / together, succeeded ? 0 : 1);
}

int usage() {
  std::fprintf(stderr, "usage: quor_bench [REPETITIONS] | --quick | --list | "
                       "(--case NAME | --file PATH) [--runs N] [--threads N] "
                       "[--save-input FILE] [--save-output FILE]\n");
  return 2;
}

// A positive count, or 0.
int count_of(const char* text) {
  const int count = std::atoi(text);
  return count > 0 ? count : 0;
}

// The flag and value pairs from argv[3] on; false for anything else.
bool read_case_options(int argc, char** argv, Case_Options& options) {
  if ((argc - 3) % 2 != 0) {
    return false;
  }
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs" && count_of(argv[i + 1]) > 0) {
      options.runs = count_of(argv[i + 1]);
    } else if (flag == "--threads" && count_of(argv[i + 1]) > 0) {
      options.threads = count_of(argv[i + 1]);
    } else if (flag == "--save-input") {
      options.save_input = argv[i + 1];
    } else if (flag == "--save-output") {
      options.save_output = argv[i + 1];
    } else {
      return false;
    }
  }
  return true;
}

int run_named_sheet(const Named_Sheet& named, int argc, char** argv) {
  Case_Options options;
  if (!read_case_options(argc, argv, options)) {
    return usage();
  }
  if (options.threads > 0) {
    run_threads_as_json(named, options);
  } else {
    run_case_as_json(named, options);
  }
  return 0;
}

// The command-line form of `--case NAME ...`.
int run_case(const std::vector<Case>& cases, int argc, char** argv) {
  const Case* c = find_case(cases, argv[2]);
  if (c == nullptr) {
    std::fprintf(stderr, "quor_bench: no case named %s (see --list)\n", argv[2]);
    return 2;
  }
  return run_named_sheet(named_sheet(*c), argc, argv);
}

// The command-line form of `--file PATH ...`.
int run_file(int argc, char** argv) {
  const fs::path path = argv[2];
  std::string text;
  if (!read_file(path, text)) {
    std::fprintf(stderr, "quor_bench: cannot read %s\n", argv[2]);
    return 2;
  }
  return run_named_sheet(file_sheet(path, std::move(text)), argc, argv);
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<Case> cases = all_cases();
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--list") {
    for (const Case& c : cases) {
      std::printf("%s\n", c.name.c_str());
    }
    return 0;
  }
  if (first == "--quick") {
    return run_in_process(smoke_cases(), 1, false) ? 0 : 1;
  }
  if (first == "--case" && argc > 2) {
    return run_case(cases, argc, argv);
  }
  if (first == "--file" && argc > 2) {
    return run_file(argc, argv);
  }
  if (first.rfind("--", 0) == 0) {
    return usage();
  }
  // Anything that is not a positive count runs the default five.
  const int asked = argc > 1 ? count_of(argv[1]) : 0;
  run_in_process(cases, asked > 0 ? asked : 5, true);
  return 0;
}
