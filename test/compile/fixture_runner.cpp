// Runs every compile case under a fixtures folder through the C interface and
// compares what the compile gives with the case's expectations:
//   AREA/CASE/input.prux (or input.quor)   the entry file
//   AREA/CASE/expected.css                 the CSS of a successful compile
//   AREA/CASE/error.txt                    the formatted message of a failed one
//   AREA/CASE/stderr.txt                   the warnings written meanwhile
//   AREA/CASE/styles.txt                   the output styles the case runs in
// A case runs once in each of its output styles (depth_indented, block,
// one_line, minified; all four unless styles.txt names some, separated by
// white space). Where a style gives another outcome than the others, it has an
// expectation of its own, such as expected.minified.css, which takes the place
// of the shared one. A case compiles with the case folder as current directory,
// so messages name "input.prux"; the absolute path of the case folder is cut
// from what goes to standard error. QUOR_UPDATE_FIXTURES=1 rewrites the
// expectations instead: the outcome most styles share goes to the shared file,
// every other one to its style's file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "quor.h"

namespace {

std::optional<std::string> read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// `text` with every occurrence of `prefix` removed.
std::string without_prefix(std::string text, const std::string& prefix) {
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
    text.erase(at, prefix.size());
  }
  return text;
}

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> sorted_entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* handle = opendir(dir.c_str())) {
    while (dirent* entry = readdir(handle)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(handle);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "\n\\ No newline at end of file");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A unified diff (https://www.gnu.org/software/diffutils/manual/html_node/Unified-Format.html)
// from the longest common subsequence of lines; expectations are small.
std::string unified_diff(const std::string& expected_path, const std::string& style,
                         const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = split_lines(expected), b = split_lines(actual);
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  struct Line {
    char mark;
    const std::string* text;
    std::size_t a_line, b_line;
  };
  std::vector<Line> script;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      script.push_back({' ', &a[i], i, j}), ++i, ++j;
    } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
      script.push_back({'-', &a[i], i, j}), ++i;
    } else {
      script.push_back({'+', &b[j], i, j}), ++j;
    }
  }
  constexpr std::size_t context = 3;
  std::ostringstream out;
  out << "--- " << expected_path << "\n+++ actual (" << style << ")\n";
  std::size_t k = 0;
  while (k < script.size()) {
    if (script[k].mark == ' ') {
      ++k;
      continue;
    }
    std::size_t first = k >= context ? k - context : 0, last = k;
    for (std::size_t run = 0; last < script.size() && run <= 2 * context; ++last) {
      run = script[last].mark == ' ' ? run + 1 : 0;
    }
    while (last > k && script[last - 1].mark == ' ' && last - k > context) {
      --last;
    }
    std::size_t a_count = 0, b_count = 0;
    for (std::size_t n = first; n < last; ++n) {
      a_count += script[n].mark != '+';
      b_count += script[n].mark != '-';
    }
    out << "@@ -" << script[first].a_line + 1 << "," << a_count << " +" << script[first].b_line + 1
        << "," << b_count << " @@\n";
    for (std::size_t n = first; n < last; ++n) {
      out << script[n].mark << *script[n].text << "\n";
    }
    k = last;
  }
  return out.str();
}

struct Outcome {
  std::string css;
  std::string error;
  std::string warnings;
};

// The output styles of the C interface by the names the fixture files use.
struct Style {
  const char* name;
  int32_t code;
};

const Style styles[] = {
    {"depth_indented", STYLE_DEPTH_INDENTED},
    {"block", STYLE_BLOCK},
    {"one_line", STYLE_ONE_LINE},
    {"minified", STYLE_MINIFIED},
};

// Compiles the entry file in the style with the case folder as current directory
// and what goes to standard error caught in a file.
Outcome compile_case(const std::string& dir, const std::string& entry, const Style& style) {
  char previous[4096];
  char case_directory[4096];
  if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0 ||
      !getcwd(case_directory, sizeof case_directory)) {
    return {"", "cannot enter " + dir, ""};
  }
  std::fflush(stderr);
  const int saved_stderr = dup(2);
  char capture_path[] = "/tmp/quor-fixture-XXXXXX";
  const int capture = mkstemp(capture_path);
  dup2(capture, 2);

  Quor_File_Job* job = quor_new_file_job(entry.c_str());
  quor_settings_set_output_style(&job->job.settings, style.code);
  quor_run_file_job(job);
  Outcome outcome;
  if (const char* css = quor_job_get_output_text(&job->job)) {
    outcome.css = css;
  }
  if (quor_job_get_error_status(&job->job) != STATUS_OK) {
    const char* message = quor_job_get_error_message(&job->job);
    outcome.error = message ? message : "(no message)";
  }
  quor_free_file_job(job);

  std::fflush(stderr);
  dup2(saved_stderr, 2);
  close(saved_stderr);
  close(capture);
  // Notices name a file by the path it was registered with, which is absolute: the case
  // folder is cut from it so that the expectation holds on every machine.
  outcome.warnings =
      without_prefix(read_text(capture_path).value_or(""), std::string(case_directory) + "/");
  unlink(capture_path);
  if (chdir(previous) != 0) {
    outcome.error += "\ncannot return to " + std::string(previous);
  }
  return outcome;
}

// An expectation file: NAME.EXT shared by the styles, NAME.STYLE.EXT for one.
struct Expectation {
  const char* name;
  const char* extension;
  std::string Outcome::*actual;

  std::string shared_file() const { return std::string(name) + extension; }
  std::string style_file(const Style& style) const {
    return std::string(name) + "." + style.name + extension;
  }
};

const Expectation expectations[] = {
    {"expected", ".css", &Outcome::css},
    {"error", ".txt", &Outcome::error},
    {"stderr", ".txt", &Outcome::warnings},
};

// The styles that styles.txt names, or all of them; an unknown name is reported.
std::vector<const Style*> case_styles(const std::string& dir, std::string& report) {
  std::vector<const Style*> chosen;
  const std::optional<std::string> listed = read_text(dir + "/styles.txt");
  if (!listed) {
    for (const Style& style : styles) {
      chosen.push_back(&style);
    }
    return chosen;
  }
  std::istringstream names(*listed);
  std::string name;
  while (names >> name) {
    const auto found = std::find_if(std::begin(styles), std::end(styles),
                                    [&](const Style& style) { return name == style.name; });
    if (found == std::end(styles)) {
      report += "unknown output style in styles.txt: " + name + "\n";
    } else {
      chosen.push_back(found);
    }
  }
  if (chosen.empty()) {
    report += "styles.txt names no output style\n";
  }
  return chosen;
}

// Writes the text, or removes the file when the text is empty.
void update_file(const std::string& path, const std::string& text) {
  if (!text.empty()) {
    write_text(path, text);
  } else {
    std::remove(path.c_str());
  }
}

// The outcome most styles share goes to the shared file, every other one to the
// style's own file.
void update_expectation(const std::string& dir, const Expectation& expectation,
                        const std::vector<std::pair<const Style*, Outcome>>& runs) {
  std::map<std::string, std::size_t> counts;
  for (const auto& run : runs) {
    ++counts[run.second.*expectation.actual];
  }
  // On a tie the earlier style's outcome is shared.
  const std::string* shared = &(runs.front().second.*expectation.actual);
  for (const auto& run : runs) {
    const std::string& actual = run.second.*expectation.actual;
    if (counts[actual] > counts[*shared]) {
      shared = &actual;
    }
  }
  update_file(dir + "/" + expectation.shared_file(), *shared);
  for (const Style& style : styles) {
    std::remove((dir + "/" + expectation.style_file(style)).c_str());
  }
  for (const auto& run : runs) {
    const std::string& actual = run.second.*expectation.actual;
    if (actual != *shared) {
      // An empty outcome that differs from the shared one still needs its file.
      write_text(dir + "/" + expectation.style_file(*run.first), actual);
    }
  }
}

// Returns the failure report of one case, empty when it passed.
std::string run_case(const std::string& dir, bool update) {
  std::string entry;
  for (const char* name : {"input.prux", "input.quor"}) {
    if (read_text(dir + "/" + name)) {
      entry = name;
    }
  }
  if (entry.empty()) {
    return "no input.prux or input.quor beside the expectations\n";
  }
  std::string report;
  std::vector<std::pair<const Style*, Outcome>> runs;
  for (const Style* style : case_styles(dir, report)) {
    runs.emplace_back(style, compile_case(dir, entry, *style));
  }
  for (const Expectation& expectation : expectations) {
    if (update && report.empty()) {
      update_expectation(dir, expectation, runs);
      continue;
    }
    for (const auto& [style, outcome] : runs) {
      std::string path = dir + "/" + expectation.style_file(*style);
      std::optional<std::string> expected = read_text(path);
      if (!expected) {
        path = dir + "/" + expectation.shared_file();
        expected = read_text(path);
      }
      const std::string& actual = outcome.*expectation.actual;
      if (expected.value_or("") != actual) {
        report += unified_diff(path, style->name, expected.value_or(""), actual);
      }
    }
  }
  return report;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fixture_runner FIXTURES_DIR\n";
    return 2;
  }
  const std::string root = argv[1];
  const char* update_setting = std::getenv("QUOR_UPDATE_FIXTURES");
  const bool update = update_setting && std::string(update_setting) == "1";
  int passed = 0, failed = 0;
  for (const std::string& area : sorted_entries(root)) {
    if (!is_directory(root + "/" + area)) {
      continue;
    }
    for (const std::string& name : sorted_entries(root + "/" + area)) {
      const std::string dir = root + "/" + area + "/" + name;
      if (!is_directory(dir)) {
        continue;
      }
      const std::string report = run_case(dir, update);
      if (report.empty()) {
        ++passed;
      } else {
        ++failed;
        std::cout << "FAIL " << area << "/" << name << "\n" << report;
      }
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
