// The parser's look-ahead scans, which tell a rule set from a declaration or an at-rule before
// the statement reader commits to one of them.
#include "parse/parser.hpp"

namespace Quor {

namespace {

bool starts_interpolant(const char* at) {
  return at[0] == '#' && at[1] == '{';
}

} // namespace

Scan_Result Parser::scan_selector_ahead(const char* start) const {
  Scan_Result result;
  result.error = start;
  const char* run_end = peek<Matchers::selector_run>(start);
  if (run_end == nullptr) {
    result.parsable = true;
    return result;
  }
  // A custom property («--x: y») looks like a selector with a pseudo-class, so its colon always
  // makes the text a declaration; elsewhere only a colon that ends the run does («a:» has no
  // pseudo-class name after it), and the last colon decides.
  const bool custom_property = peek<Matchers::double_dash>(start) != nullptr;
  bool after_backslash = false;
  for (const char* at = start; at < run_end; ++at) {
    if (starts_interpolant(at)) {
      result.has_interpolants = true;
      break;
    }
    if (*at == ':' && !after_backslash) {
      result.may_be_declaration = custom_property || at + 1 == run_end;
    }
    after_backslash = *at == '\\';
  }
  result.error = run_end;
  result.position = run_end;
  if (peek<Matchers::open_brace>(run_end) != nullptr ||
      peek<Matchers::open_paren>(run_end) != nullptr) {
    result.found = run_end;
  }
  if (result.found != nullptr || *run_end == '\0') {
    result.error = nullptr;
  }
  result.parsable = !result.has_interpolants;
  return result;
}

Scan_Result Parser::scan_selector_statement_ahead(const char* start) const {
  Scan_Result result = scan_selector_ahead(start);
  if (result.position != nullptr && (peek<Matchers::semicolon>(result.position) != nullptr ||
                                     peek<Matchers::close_brace>(result.position) != nullptr)) {
    result.found = result.position;
  }
  return result;
}

Scan_Result Parser::scan_value_ahead(const char* start) const {
  Scan_Result result;
  const char* run_end = peek<Matchers::value_ahead_run>(start);
  if (run_end == nullptr || run_end == start) {
    return result;
  }
  for (const char* at = start; at < run_end; ++at) {
    if (starts_interpolant(at)) {
      result.has_interpolants = true;
      break;
    }
  }
  result.position = run_end;
  if (peek<Matchers::open_brace>(run_end) != nullptr ||
      peek<Matchers::semicolon>(run_end) != nullptr ||
      peek<Matchers::close_brace>(run_end) != nullptr) {
    result.found = run_end;
  }
  return result;
}

} // namespace Quor
