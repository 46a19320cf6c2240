// Benchmark of whole runs through the C interface over generated style sheets
// that look like real ones: many rules, nested rules, mixins, maps, control
// directives and long values. Not a test: it prints per input the time of a
// whole compile (parse to CSS), the throughput, the peak memory of the runs, the
// output size and a hash of the output (or of the message of a run that
// stopped), so runs before and after a change can be compared.
//   quor_bench [repetitions]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quor.h"

namespace {

struct Sheet {
  const char* name;
  std::string text;
};

std::string plain_css(int rules) {
  std::string text;
  for (int i = 0; i < rules; ++i) {
    text += ".block-" + std::to_string(i) + " > .item:hover, #main .list-" + std::to_string(i) +
            " a[href^=\"http\"] {\n  color: #336699;\n  margin: 0 auto 10px;\n"
            "  font: 12px/1.5 \"Helvetica Neue\", Arial, sans-serif;\n"
            "  background: url(images/bg.png) no-repeat 0 0;\n}\n";
  }
  return text;
}

std::string nested_quor(int groups) {
  std::string text = "$base: 16px;\n$colors: (primary: #336699, accent: #ff6600);\n"
                     "@mixin box($pad: 4px, $args...) { padding: $pad; @content; }\n"
                     "@function half($x) { @return $x / 2; }\n";
  for (int i = 0; i < groups; ++i) {
    const std::string n = std::to_string(i);
    text += ".card-" + n +
            " {\n  width: calc(100% - #{$base * 2});\n"
            "  &__title { font-size: half($base) + 2px; &:hover { color: red; } }\n"
            "  @include box(8px) { border: 1px solid rgba(0, 0, 0, .1); }\n"
            "  @if $base > 10px { margin: $base; } @else { margin: 0; }\n"
            "  @each $name, $value in $colors { .is-#{$name} { color: $value; } }\n"
            "  @media screen and (min-width: 768px) { width: 50%; }\n}\n";
  }
  return text;
}

std::string long_values(int items) {
  std::string text = "$list: ";
  for (int i = 0; i < items; ++i) {
    text += (i ? ", " : "") + std::to_string(i) + "px " + std::to_string(i % 7) + "em";
  }
  return text + ";\n.all { values: $list; }\n";
}

// Variables, arithmetic with units, interpolation in selectors, properties and
// media queries, nested rules with parent references, and plain CSS functions.
std::string evaluated_quor(int groups) {
  std::string text = "$base: 16px;\n$gutter: $base / 2;\n$name: \"card\";\n";
  for (int i = 0; i < groups; ++i) {
    const std::string n = std::to_string(i);
    text += "$w-" + n + ": " + n + "px * 2 + 1px / 2;\n.w-" + n + " { width: $w-" + n +
            "; }\n.#{$name}-" + n + ", .alt-" + n +
            " {\n  $local: $gutter * 3;\n  width: calc(100% - #{$base * 2});\n"
            "  margin: $local ($local / 2) 0 -$gutter;\n  &__title { font-size: $base + 2px;"
            " &:hover { color: rgba(0, 0, 0, .5); } }\n  border-#{left}: 1px solid;\n"
            "  @media screen and (min-width: #{$base * 48}) { .x-" +
            n + " { width: 50%; } }\n}\n";
  }
  return text;
}

// Hundreds of "@extend" requests over thousands of rules: classes, chains and placeholders
// extended by rules of their own, most rules matching some request.
std::string extending_quor(int rules, int requests) {
  std::string text;
  for (int k = 0; k < requests; ++k) {
    const std::string n = std::to_string(k);
    text += "%tone-" + n + " { color: #" + std::to_string(100 + k % 900) + "; }\n";
    text += ".ext-" + n + " .inner { @extend .item-" + n + "; margin: 1px; }\n";
    text += ".btn-" + n + " { @extend %tone-" + n + "; }\n";
    text += ".lnk-" + n + ":focus { @extend .link-" + n + "; }\n";
  }
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    const std::string m = std::to_string(i % requests);
    text += ".block-" + n + " > .item-" + m + ":hover, #main .list-" + n + " a.link-" + m +
            " {\n  padding: 2px;\n  .title-" + n + " { font-weight: bold; }\n}\n";
  }
  return text;
}

// N pieces of «#{$a}y», inside a quoted string or glued into one property name: the cost of
// every piece must not grow with the pieces before it.
std::string interpolated_string(int pieces) {
  std::string text = "$a: x;\na { b: \"";
  for (int i = 0; i < pieces; ++i) {
    text += "#{$a}y";
  }
  return text + "\"; }\n";
}

std::string interpolated_name(int pieces) {
  std::string text = "$a: x;\na { n";
  for (int i = 0; i < pieces; ++i) {
    text += "#{$a}y";
  }
  return text + ": c; }\n";
}

// Peak resident memory: the kernel's high-water mark of the process, which
// `reset_peak_memory` sets back to the current size; 0 where the system does not
// tell.
void reset_peak_memory() {
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

double peak_memory_megabytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) {
    return 0;
  }
  char line[256];
  long kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) {
      break;
    }
  }
  std::fclose(status);
  return kilobytes / 1024.0;
}

uint32_t fnv1a(const char* text) {
  uint32_t hash = 0x811c9dc5u;
  for (; text && *text; ++text) {
    hash = (hash ^ static_cast<unsigned char>(*text)) * 0x01000193u;
  }
  return hash;
}

void run(const Sheet& sheet, int repetitions) {
  double best_seconds = 1e30;
  std::size_t output_bytes = 0;
  uint32_t output_hash = 0;
  int status = 0;
  reset_peak_memory();
  for (int r = 0; r < repetitions; ++r) {
    char* source = static_cast<char*>(std::malloc(sheet.text.size() + 1));
    std::memcpy(source, sheet.text.c_str(), sheet.text.size() + 1);
    Quor_Data_Job* job = quor_new_data_job(source);
    const auto start = std::chrono::steady_clock::now();
    status = quor_run_data_job(job);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best_seconds = took.count() < best_seconds ? took.count() : best_seconds;
    const char* output = quor_job_get_output_text(&job->job);
    output_bytes = output ? std::strlen(output) : 0;
    output_hash = fnv1a(output ? output : quor_job_get_error_text(&job->job));
    quor_free_data_job(job);
  }
  const double megabytes = sheet.text.size() / 1e6;
  std::printf("%-14s %8.2f MB  %9.3f ms  %8.1f MB/s  peak %7.1f MB  status %d  out %zu bytes  "
              "hash %08x\n",
              sheet.name, megabytes, best_seconds * 1e3, megabytes / best_seconds,
              peak_memory_megabytes(), status, output_bytes, output_hash);
}

} // namespace

int main(int argc, char** argv) {
  // quor_bench [repetitions]: anything that is not a positive count runs the default five.
  const int asked = argc > 1 ? std::atoi(argv[1]) : 0;
  const int repetitions = asked > 0 ? asked : 5;
  const std::vector<Sheet> sheets = {
      {"plain-css", plain_css(20000)},
      {"nested", nested_quor(5000)},
      {"evaluated", evaluated_quor(5000)},
      {"long-values", long_values(100000)},
      {"extending", extending_quor(3000, 300)},
      {"string-25k", interpolated_string(25000)},
      {"string-50k", interpolated_string(50000)},
      {"string-100k", interpolated_string(100000)},
      {"name-25k", interpolated_name(25000)},
      {"name-50k", interpolated_name(50000)},
      {"name-100k", interpolated_name(100000)},
  };
  std::printf("quor %s, best of %d runs\n", quor_version_text(), repetitions);
  for (const Sheet& sheet : sheets) {
    run(sheet, repetitions);
  }
  return 0;
}
