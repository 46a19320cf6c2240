// Test helper: a small reader of selector texts.
#include "selector_builder.hpp"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quor {
namespace Testing {

namespace {

// Reads selector text by recursive descent, with one cursor that each method leaves just after
// what it took. A list is read as complex selectors, these as compounds, and those as simple
// selectors; a pseudo selector that wraps a list calls back into the list reader. The functions at
// the end each run a fresh reader at one of these levels and then require that the whole text was
// used, so leftover text throws.
bool is_name_char(char c) {
  // The cast matters because isalnum is undefined for negative values, which bytes beyond ASCII
  // have where char is signed.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// Holds a view of the text, so the characters must outlive the reader.
class Reader {
public:
  explicit Reader(std::string_view text) : text(text) {}

  SharedImpl<Selector_List> list() {
    SharedImpl<Selector_List> result(new Selector_List(test_span(), 0));
    while (true) {
      const bool line_break = skip_spaces();
      SharedImpl<Complex_Selector> member = complex();
      // A break before the first member does not count: "\na" leaves the flag unset, "a,\nb" sets
      // it on "b".
      member->break_before = line_break && !result->empty();
      result->append(member);
      if (peek() != ',') {
        return result;
      }
      ++position;
    }
  }

  // Collects the steps from left to right, then links them from the right, since a node takes its
  // tail when it is made. For "a > .b" the steps are (a, CHILD) and (.b, DESCENDANT); ".b" is made
  // first, without a tail, and then "a" with ".b" as its tail.
  SharedImpl<Complex_Selector> complex() {
    struct Step {
      SharedImpl<Compound_Selector> head;
      Combinator_Kind combinator = DESCENDANT;
      SharedImpl<String> reference;
    };
    std::vector<Step> steps;
    skip_spaces();
    while (!at_complex_end()) {
      Step step;
      // The head stays null when a combinator comes first, as in "> a".
      if (starts_simple()) {
        step.head = compound();
      }
      skip_spaces();
      step.combinator = combinator(step.reference);
      // Neither a head nor a combinator means that no character was taken, so without this the
      // loop would never end on a character it cannot read.
      if (!step.head && step.combinator == DESCENDANT) {
        fail();
      }
      // Also drops trailing blanks, so that the loop condition sees the end in "a " or "a , b".
      skip_spaces();
      steps.push_back(step);
    }
    if (steps.empty()) {
      fail();
    }
    SharedImpl<Complex_Selector> chain;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      chain =
          new Complex_Selector(test_span(), step->combinator, step->head, chain, step->reference);
    }
    return chain;
  }

  SharedImpl<Compound_Selector> compound() {
    SharedImpl<Compound_Selector> result(new Compound_Selector(test_span(), 0));
    while (starts_simple()) {
      result->append(simple());
    }
    if (result->empty()) {
      fail();
    }
    return result;
  }

  SharedImpl<Simple_Selector> simple() {
    const std::size_t start = position;
    switch (peek()) {
    case '.':
      ++position;
      return new Class_Selector(test_span(), prefixed_name(start));
    case '#':
      ++position;
      return new Id_Selector(test_span(), prefixed_name(start));
    case '%':
      ++position;
      return new Placeholder_Selector(test_span(), prefixed_name(start));
    case '&':
      ++position;
      return new Parent_Selector(test_span(), Parent_Written::Yes);
    case '[':
      return attribute();
    case ':':
      return pseudo();
    default:
      return new Element_Selector(test_span(), qualified_name());
    }
  }

  void expect_end() {
    if (position != text.size()) {
      fail();
    }
  }

private:
  // Gives '\0' past the end, which fits no syntax character, so callers can test the next
  // character without a bounds check.
  char peek() const { return position < text.size() ? text[position] : '\0'; }

  [[noreturn]] void fail() const {
    throw std::invalid_argument("cannot read the selector \"" + std::string(text) +
                                "\" at offset " + std::to_string(position));
  }

  void expect(char c) {
    if (peek() != c) {
      fail();
    }
    ++position;
  }

  // Answers whether a line break was among the skipped blanks.
  bool skip_spaces() {
    bool line_break = false;
    while (peek() == ' ' || peek() == '\n' || peek() == '\t') {
      line_break = line_break || peek() == '\n';
      ++position;
    }
    return line_break;
  }

  // The ")" ends a selector inside ":not(...)" and is left for pseudo() to take; at the top level
  // it stays unread and expect_end() throws.
  bool at_complex_end() const { return position >= text.size() || peek() == ',' || peek() == ')'; }

  bool starts_simple() const {
    const char c = peek();
    return is_name_char(c) || c == '*' || c == '|' || c == '.' || c == '#' || c == '%' ||
           c == '&' || c == '[' || c == ':';
  }

  std::string_view name() {
    const std::size_t start = position;
    while (is_name_char(peek())) {
      ++position;
    }
    if (position == start) {
      fail();
    }
    return text.substr(start, position - start);
  }

  std::string_view prefixed_name(std::size_t start) {
    // Called to advance the cursor and to refuse an empty name; the result is cut from `start`, so
    // ".a" keeps its dot.
    name();
    return text.substr(start, position - start);
  }

  // A name or "*", with an optional namespace prefix ending in "|" (not "|=").
  std::string_view qualified_name() {
    const std::size_t start = position;
    // May take nothing, which allows an empty prefix as in "|a"; the check at the end refuses a
    // name that is empty altogether.
    auto name_or_star = [this] {
      if (peek() == '*') {
        ++position;
      } else if (is_name_char(peek())) {
        name();
      }
    };
    name_or_star();
    // Looks one character ahead: "ns|a" is taken whole, while "[a|=b]" stops after "a" and leaves
    // "|=" to attribute().
    if (peek() == '|' && position + 1 < text.size() && text[position + 1] != '=') {
      ++position;
      name_or_star();
    }
    if (position == start) {
      fail();
    }
    return text.substr(start, position - start);
  }

  // Sets `reference` only for "/name/"; otherwise it is left as it was. DESCENDANT is the answer
  // when no symbol follows, so the last step of a chain gets it too.
  Combinator_Kind combinator(SharedImpl<String>& reference) {
    switch (peek()) {
    case '>':
      ++position;
      return CHILD;
    case '+':
      ++position;
      return ADJACENT_SIBLING;
    case '~':
      ++position;
      return GENERAL_SIBLING;
    case '/':
      ++position;
      reference = unquoted(name());
      expect('/');
      return NAMED_REFERENCE;
    default:
      return DESCENDANT;
    }
  }

  SharedImpl<Simple_Selector> attribute() {
    expect('[');
    const std::string_view attribute_name = qualified_name();
    std::string matcher;
    SharedImpl<String> value;
    if (peek() != ']' && peek() != ' ') {
      // An operator is "=" alone or one character before it: for "~=" the matcher becomes "~" and
      // then "~=".
      if (peek() != '=') {
        matcher += peek();
        ++position;
      }
      expect('=');
      matcher += '=';
      value = attribute_value();
    }
    char modifier = 0;
    // Takes exactly one blank and one character, so "[a=b i]" gives the modifier 'i'.
    if (peek() == ' ') {
      ++position;
      modifier = peek();
      ++position;
    }
    expect(']');
    return new Attribute_Selector(test_span(), attribute_name, matcher, value, modifier);
  }

  SharedImpl<String> attribute_value() {
    if (peek() != '"') {
      return unquoted(name());
    }
    // The value runs to the next double quote with no escapes, so "]" and blanks within it are
    // plain text.
    const std::size_t end = text.find('"', position + 1);
    if (end == std::string_view::npos) {
      fail();
    }
    const std::string_view inside = text.substr(position + 1, end - position - 1);
    position = end + 1;
    return quoted(inside);
  }

  SharedImpl<Simple_Selector> pseudo() {
    const std::size_t start = position;
    expect(':');
    if (peek() == ':') {
      ++position;
    }
    // Only moves the cursor; the name is cut from `start` and keeps its colons, as in "::before".
    name();
    const std::string_view pseudo_name = text.substr(start, position - start);
    if (peek() != '(') {
      return new Pseudo_Selector(test_span(), pseudo_name, SharedImpl<String>());
    }
    ++position;
    // The names are compared with a single colon. Their argument is read by list(), which stops at
    // the ")" expected next.
    if (pseudo_name == ":not" || pseudo_name == ":matches" || pseudo_name == ":-moz-any" ||
        pseudo_name == ":has") {
      SharedImpl<Selector_List> wrapped = list();
      expect(')');
      return new Wrapped_Selector(test_span(), pseudo_name, wrapped);
    }
    // Any other argument is kept as raw text up to the first ")": ":nth-child(2n+1)" gives "2n+1".
    const std::size_t end = text.find(')', position);
    if (end == std::string_view::npos) {
      fail();
    }
    SharedImpl<String> argument = unquoted(text.substr(position, end - position));
    position = end + 1;
    return new Pseudo_Selector(test_span(), pseudo_name, argument);
  }

  std::string_view text;
  std::size_t position = 0;
};

} // namespace

SharedImpl<Selector_List> selector_list(std::string_view text) {
  Reader reader(text);
  SharedImpl<Selector_List> result = reader.list();
  reader.expect_end();
  return result;
}

SharedImpl<Complex_Selector> complex_selector(std::string_view text) {
  Reader reader(text);
  SharedImpl<Complex_Selector> result = reader.complex();
  reader.expect_end();
  return result;
}

SharedImpl<Compound_Selector> compound_selector(std::string_view text) {
  Reader reader(text);
  // Stops at a blank or a combinator, so "a b" throws at offset 1.
  SharedImpl<Compound_Selector> result = reader.compound();
  reader.expect_end();
  return result;
}

SharedImpl<Simple_Selector> simple_selector(std::string_view text) {
  Reader reader(text);
  SharedImpl<Simple_Selector> result = reader.simple();
  reader.expect_end();
  return result;
}

SharedImpl<Compound_Selector> lone_parent(Parent_Written written) {
  SharedImpl<Compound_Selector> compound(new Compound_Selector(test_span(), 1));
  compound->append(new Parent_Selector(test_span(), written));
  return compound;
}

SharedImpl<Selector_List> empty_list() {
  return SharedImpl<Selector_List>(new Selector_List(test_span(), 0));
}

} // namespace Testing
} // namespace Quor
