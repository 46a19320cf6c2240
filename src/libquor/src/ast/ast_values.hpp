// The evaluated values of the language: numbers with units, colours, strings, booleans, null,
// lists, maps and function values, with their truth, hash, equality and order.
//
// Members that take part in a class's hash are reached through accessors whose setters clear
// the cached hash; the other members are plain fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quor.h"

#include "ast/ast.hpp"
#include "ast/ast_containers.hpp"
#include "ast/colors.hpp"
#include "base/units.hpp"
#include "base/utilities.hpp"

namespace Quor {

// Whether the minified output may leave out the "0" before a number's decimal point: yes for
// computed numbers, no for literals written with it.
enum class Drop_Zero { No, Yes };

// Flags of a new list.
enum class Arglist { No, Yes };
enum class Bracketed { No, Yes };

// Whether a quoted string's text is taken as it is, without removing its quotes.
enum class Skip_Unquoting { No, Yes };

// Whether a function value names a plain CSS function.
enum class Css_Function { No, Yes };

class Number : public Value, public Units {
public:
  static constexpr std::string_view kind_label = "number";

  // The unit text is cut at every "*" and "/": the pieces before the first "/" are the
  // numerators, every later piece a denominator, so px*em/s*ms has the numerators px and em
  // and the denominators s and ms. Empty pieces are skipped.
  Number(const Source_Range& span, double value, std::string_view unit_text, Drop_Zero zero);

  QUOR_ACCEPT_VISITORS
  Number* copy() const override { return new Number(*this); }

  std::string_view kind_text() const override { return "number"; }
  uint32_t hash() const override;
  // Exactly a Number, and numerically equal.
  bool operator==(const Expression& other) const override;

  // Equal within 1e-14 after both sides' units are reduced; a unitless side compares values
  // only, otherwise the canonical unit lists must agree.
  virtual bool operator==(const Number& other) const;
  // Numeric order after the same reduction. Throws Exception::IncompatibleUnits, naming this
  // number's units first, when both sides keep units that do not convert.
  virtual bool operator<(const Number& other) const;

  // Cancels and merges the units (Units::simplify) and scales the value to match.
  void reduce_units();

  double value() const { return value_; }
  void set_value(double value);
  bool unitless() const { return numerators.empty() && denominators.empty(); }
  // Call after changing the unit lists in place: clears the cached hash.
  void units_changed() { hash_cache = 0; }

  bool drops_leading_zero;

private:
  double value_;
  mutable uint32_t hash_cache = 0;
};

class Color : public Value {
public:
  static constexpr std::string_view kind_label = "color";

  // The channels are kept as given: r, g, b nominally 0 to 255, a 0 to 1.
  Color(const Source_Range& span, double r, double g, double b, double a,
        std::string_view written_form);
  // A colour of the keyword tables, which hold plain channels and never nodes.
  Color(const Source_Range& span, const Color_Channels& channels, std::string_view written_form);

  QUOR_ACCEPT_VISITORS
  Color* copy() const override { return new Color(*this); }

  std::string_view kind_text() const override { return "color"; }
  uint32_t hash() const override;
  // Exactly a Color with the same four channels, without tolerance.
  bool operator==(const Expression& other) const override;

  double r() const { return red; }
  double g() const { return green; }
  double b() const { return blue; }
  double a() const { return alpha; }
  void set_r(double value);
  void set_b(double value);
  void set_a(double value);

  // The colour as the source wrote it (a name or a hex text), empty for computed colours; the
  // output reproduces it where it can. Not part of hash or equality.
  Node_Text written_form;

private:
  double red;
  double green;
  double blue;
  double alpha;
  mutable uint32_t hash_cache = 0;
};

class String : public Value {
public:
  String(const Source_Range& span, Node_Kind kind) : Value(span, kind, Value_Kind::STRING) {}

  // Removes trailing white space.
  virtual void rtrim() = 0;
  // Whether this string's text form sorts before the other's, byte by byte.
  virtual bool operator<(const String& other) const;
};

class String_Constant : public String {
public:
  static constexpr std::string_view kind_label = "string";

  // With Css_Text::Yes the escaped line breaks of a string literal are removed.
  String_Constant(const Source_Range& span, std::string_view text, Css_Text css);
  String_Constant(const Source_Range& span, const char* text);
  String_Constant(const Source_Range& span, const Lexeme& lexeme);

  QUOR_ACCEPT_VISITORS
  String_Constant* copy() const override { return new String_Constant(*this); }

  std::string_view kind_text() const override { return "string"; }
  // An unquoted empty string leaves no trace in the output.
  bool prints_nothing() const override { return value_.empty() && quote_mark == 0; }
  uint32_t hash() const override;
  // Any string constant, quoted or not, with the same text; quote marks are not compared.
  bool operator==(const Expression& other) const override;
  // The text in quotes, so that messages show strings as strings.
  std::string debug_text() const override;
  void rtrim() override;

  const Node_Text& value() const { return value_; }
  void set_value(std::string_view value);

  // 0 for an unquoted string, else the quote character it was written with ("*" asks the
  // output to quote only when needed).
  char quote_mark = 0;
  bool can_compress_whitespace = false;

protected:
  // The constructor of String_Quoted, which names its own kind.
  String_Constant(const Source_Range& span, Node_Kind kind, std::string_view text, Css_Text css);

private:
  Node_Text value_;
  mutable uint32_t hash_cache = 0;
};

class String_Quoted : public String_Constant {
public:
  // Unless told to skip it, a text enclosed in matching quotes loses them, has its escapes
  // resolved and records its quote mark; a non-zero `quote` then replaces a recorded mark.
  String_Quoted(const Source_Range& span, std::string_view text, char quote, Keep_Escapes keep,
                Skip_Unquoting skip, Strict_Unquote strict, Css_Text css);

  QUOR_ACCEPT_VISITORS
  String_Quoted* copy() const override { return new String_Quoted(*this); }
};

// A string with interpolated parts, before evaluation.
class String_Schema : public String, public Vectorized<Expression> {
public:
  String_Schema(const Source_Range& span, std::size_t reserve, Css_Text css);

  QUOR_ACCEPT_VISITORS
  String_Schema* copy() const override { return new String_Schema(*this); }

  std::string_view kind_text() const override { return "string"; }
  // The parts' hashes folded in order; 0 without parts.
  uint32_t hash() const override { return elements_hash(); }
  // Exactly a String_Schema with pairwise equal parts.
  bool operator==(const Expression& other) const override;
  bool has_left_interpolant() const override;
  bool has_right_interpolant() const override;
  // Trims the last part when it is a string.
  void rtrim() override;

  bool contains_interpolants() const;

  bool is_css;
};

class Boolean : public Value {
public:
  static constexpr std::string_view kind_label = "bool";

  Boolean(const Source_Range& span, bool value);

  QUOR_ACCEPT_VISITORS
  Boolean* copy() const override { return new Boolean(*this); }

  std::string_view kind_text() const override { return "bool"; }
  bool as_bool() const override { return value_; }
  bool is_falsy() const override { return !value_; }
  uint32_t hash() const override;
  bool operator==(const Expression& other) const override;

  bool value() const { return value_; }

private:
  bool value_;
  mutable uint32_t hash_cache = 0;
};

class Null : public Value {
public:
  explicit Null(const Source_Range& span) : Value(span, Node_Kind::Null, Value_Kind::NULL_VALUE) {}

  QUOR_ACCEPT_VISITORS
  Null* copy() const override { return new Null(*this); }

  std::string_view kind_text() const override { return "null"; }
  bool as_bool() const override { return false; }
  bool prints_nothing() const override { return true; }
  bool is_falsy() const override { return true; }
  uint32_t hash() const override { return 0xFFFFFFFFu; }
  // Equal to every null and to nothing else.
  bool operator==(const Expression& other) const override;
};

class List : public Value, public Vectorized<Expression> {
public:
  static constexpr std::string_view kind_label = "list";

  List(const Source_Range& span, std::size_t reserve, Quor_List_Separator separator,
       Arglist arglist, Bracketed bracketed);

  QUOR_ACCEPT_VISITORS
  List* copy() const override { return new List(*this); }

  std::string_view kind_text() const override { return is_arglist ? "arglist" : "list"; }
  bool prints_nothing() const override { return empty() && !is_bracketed_; }
  uint32_t hash() const override { return elements_hash(); }
  // The separator, the bracket flag and the elements' hashes, folded in order.
  uint32_t elements_hash() const override;
  // A list, or a list of a derived class, with the same separator, brackets and pairwise
  // equal elements; the argument-list flags are not compared.
  bool operator==(const Expression& other) const override;
  // Adding an element makes the list unexpanded again; an element that would nest the list
  // too deeply throws (`Expression::nesting_around`).
  void on_added(const SharedImpl<Expression>& element) override;
  std::uint16_t nesting() const override { return nesting_; }

  // The number of elements; for an argument list, the number of positional arguments (those
  // before the first named argument).
  virtual std::size_t size() const;
  // The element at the index; in an argument list an argument yields its value. Throws
  // std::out_of_range for an index at or past the end.
  SharedImpl<Expression> item_at(std::size_t index) const;

  Quor_List_Separator separator() const { return separator_; }
  void set_separator(Quor_List_Separator separator);
  bool is_bracketed() const { return is_bracketed_; }
  void set_bracketed(bool bracketed);

  bool is_arglist;
  // Set on lists made from selectors, which the writer prints in selector form.
  bool from_selector = false;

private:
  Quor_List_Separator separator_;
  bool is_bracketed_;
  std::uint16_t nesting_ = 0;
};

class Map : public Value, public Hashed {
public:
  static constexpr std::string_view kind_label = "map";

  Map(const Source_Range& span, std::size_t reserve);

  QUOR_ACCEPT_VISITORS
  Map* copy() const override { return new Map(*this); }

  std::string_view kind_text() const override { return "map"; }
  bool prints_nothing() const override { return empty(); }
  // Keys and values folded in key order; 0 for an empty map.
  uint32_t hash() const override;
  // Exactly a Map with the same keys, each holding an equal value; key order does not matter.
  bool operator==(const Expression& other) const override;
  // Adding a pair makes the map unexpanded again; a key or value that would nest the map too
  // deeply throws (`Expression::nesting_around`).
  void on_added(const SharedImpl<Expression>& key, const SharedImpl<Expression>& value) override;
  std::uint16_t nesting() const override { return nesting_; }

  // A new comma list of two-element space lists (key, value), in key order.
  SharedImpl<List> as_pair_list(const Source_Range& span) const;

private:
  std::uint16_t nesting_ = 0;
};

// A first-class function: a handle on the definition it calls.
class Function : public Value {
public:
  Function(const Source_Range& span, SharedImpl<Definition> definition, Css_Function css);
  ~Function() override;

  QUOR_ACCEPT_VISITORS
  Function* copy() const override { return new Function(*this); }

  std::string_view kind_text() const override { return "function"; }
  bool prints_nothing() const override { return true; }
  // Exactly a Function over the same definition object, with the same CSS flag.
  bool operator==(const Expression& other) const override;

  SharedImpl<Definition> definition;
  bool is_css;
};

} // namespace Quor
