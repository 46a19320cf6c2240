// The value classes: construction, truth, hashes, equality and order.
#include "ast/ast_values.hpp"

#include <cmath>
#include <utility>

#include "ast/ast_expressions.hpp"
#include "ast/exceptions.hpp"
#include "base/hashing.hpp"

namespace Quor {

namespace {

// Numbers closer than this are equal: it absorbs the rounding of unit conversions and of
// decimal fractions such as 0.1 + 0.2.
constexpr double number_tolerance = 1e-14;

// A number's units and value after Units::simplify, leaving the number itself unchanged.
struct Reduced_Number {
  // Copies only the Units part of the number, so simplify and canonicalize can rewrite the unit
  // lists here while the compared number stays const and unchanged.
  explicit Reduced_Number(const Number& number) : units(number), value(number.value()) {
    // simplify edits the unit lists and returns the factor that goes with the edit. Dropping the
    // factor would leave the value in the old units.
    value *= units.simplify();
  }

  bool unitless() const { return units.numerators.empty() && units.denominators.empty(); }

  // Same contract as simplify: the lists change and the returned factor must reach the value. The
  // comparisons call it just when both sides still have units.
  void canonicalize() { value *= units.canonicalize(); }

  // The lists are compared position by position, so this gives a useful answer only once both
  // sides have been through canonicalize.
  bool same_units(const Reduced_Number& other) const {
    return units.numerators == other.units.numerators &&
           units.denominators == other.units.denominators;
  }

  Units units;
  double value;
};

// The bound is absolute, not relative. 0.1 + 0.2 and 0.3 differ by about 6e-17 and match, but from
// 64 upwards neighbouring doubles lie more than 1e-14 apart, so there only identical values match.
bool within_tolerance(double a, double b) {
  return std::fabs(a - b) < number_tolerance;
}

// Appends to the lists without clearing them, so the caller passes empty ones. For "px/s" the
// first cut is at 2: px becomes a numerator and the slash switches sides. The next piece runs from
// 3 to 4 and s becomes a denominator, then start is 5 and the loop ends.
void split_unit_text(std::string_view text, Units& units) {
  bool past_slash = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further separator find_first_of returns npos, and the minimum turns that into the
    // end of the text, so the last piece is handled like the others.
    const std::size_t end = std::min(text.find_first_of("*/", start), text.size());
    if (end > start) {
      Node_Text_List& side = past_slash ? units.denominators : units.numerators;
      side.emplace_back(text.substr(start, end - start));
    }
    // Tested even when the piece before the slash was empty, so "/s" yields no numerator and the
    // denominator s. The flag is not reset: a later "*" stays on the denominator side.
    if (end < text.size() && text[end] == '/') {
      past_slash = true;
    }
    start = end + 1;
  }
}

// Serves only as the seed of a list's hash. Separators other than the space share one text;
// List::operator== compares the separator values themselves.
std::string_view separator_text(Quor_List_Separator separator) {
  return separator == SEPARATOR_SPACE ? " " : ", ";
}

} // namespace

// --- Number ---------------------------------------------------------------------------------

Number::Number(const Source_Range& span, double value, std::string_view unit_text, Drop_Zero zero)
    : Value(span, Node_Kind::Number, Value_Kind::NUMBER),
      drops_leading_zero(zero == Drop_Zero::Yes), value_(value) {
  // The units are stored as written, so px/px stays in both lists until reduce_units is called.
  split_unit_text(unit_text, *this);
}

uint32_t Number::hash() const {
  // Zero means "not computed yet" in these hash caches. A hash that really comes out as 0 is
  // merely computed again on each call.
  if (hash_cache == 0) {
    uint32_t h = hash_double(value_);
    for (const Node_Text& unit : numerators) {
      h = hash_combine(h, hash_bytes(unit));
    }
    for (const Node_Text& unit : denominators) {
      h = hash_combine(h, hash_bytes(unit));
    }
    hash_cache = h;
  }
  return hash_cache;
}

bool Number::operator==(const Expression& other) const {
  const Number* number = exact_cast<const Number>(&other);
  // Both operands are of type Number here, so this picks the numeric overload below and does not
  // call itself.
  return number != nullptr && *this == *number;
}

bool Number::operator==(const Number& other) const {
  // Plain numbers are the simple case and skip the two unit copies made below.
  if (unitless() && other.unitless()) {
    return within_tolerance(value_, other.value_);
  }
  Reduced_Number left(*this);
  Reduced_Number right(other);
  // Asked again because units such as px/px may have cancelled. A single unitless side is enough
  // to compare bare values, so 1px equals 1 and 1em equals 1, while 1px and 1em go on to the unit
  // check.
  if (left.unitless() || right.unitless()) {
    return within_tolerance(left.value, right.value);
  }
  left.canonicalize();
  right.canonicalize();
  return left.same_units(right) && within_tolerance(left.value, right.value);
}

// Follows the steps of operator== up to the unit check, but compares strictly, without the
// tolerance, and has no answer for units that stay different, so it throws there.
bool Number::operator<(const Number& other) const {
  if (unitless() && other.unitless()) {
    return value_ < other.value_;
  }
  Reduced_Number left(*this);
  Reduced_Number right(other);
  if (left.unitless() || right.unitless()) {
    return left.value < right.value;
  }
  left.canonicalize();
  right.canonicalize();
  if (!left.same_units(right)) {
    throw Exception::IncompatibleUnits(other, *this);
  }
  return left.value < right.value;
}

void Number::reduce_units() {
  // Fewer than two units have nothing to cancel or merge.
  if (numerators.size() + denominators.size() < 2) {
    return;
  }
  // simplify works on this number's own lists and returns the matching factor. Lists, value and
  // hash have to change together, hence the cache is cleared next.
  value_ *= simplify();
  hash_cache = 0;
}

void Number::set_value(double value) {
  value_ = value;
  hash_cache = 0;
}

// --- Color ----------------------------------------------------------------------------------

Color::Color(const Source_Range& span, double r, double g, double b, double a,
             std::string_view written_form)
    : Value(span, Node_Kind::Color, Value_Kind::COLOR), written_form(written_form), red(r),
      green(g), blue(b), alpha(a) {}

// The view is passed on to the main constructor, so the channels are stored in one place.
Color::Color(const Source_Range& span, const Color_Channels& channels,
             std::string_view written_form)
    : Color(span, channels.r, channels.g, channels.b, channels.a, std::move(written_form)) {}

// The written form stays out of the hash because equality ignores it: a colour given by name and
// the same channels given as hex must hash alike.
uint32_t Color::hash() const {
  if (hash_cache == 0) {
    uint32_t h = hash_double(alpha);
    h = hash_combine(h, hash_double(red));
    h = hash_combine(h, hash_double(green));
    hash_cache = hash_combine(h, hash_double(blue));
  }
  return hash_cache;
}

bool Color::operator==(const Expression& other) const {
  const Color* color = exact_cast<const Color>(&other);
  return color != nullptr && red == color->red && green == color->green && blue == color->blue &&
         alpha == color->alpha;
}

void Color::set_r(double value) {
  red = value;
  hash_cache = 0;
}

void Color::set_b(double value) {
  blue = value;
  hash_cache = 0;
}

void Color::set_a(double value) {
  alpha = value;
  hash_cache = 0;
}

// --- Strings --------------------------------------------------------------------------------

bool String::operator<(const String& other) const {
  // Comparing through to_text lets different kinds of string, such as a constant and a schema, be
  // ordered against each other.
  return to_text() < other.to_text();
}

String_Constant::String_Constant(const Source_Range& span, std::string_view text, Css_Text css)
    : String_Constant(span, Node_Kind::String_Constant, text, css) {}

String_Constant::String_Constant(const Source_Range& span, Node_Kind kind, std::string_view text,
                                 Css_Text css)
    : String(span, kind), value_(strip_escaped_newlines(text, css)) {}

// The text must be a non-null, zero-terminated string, since the view finds its length by scanning
// for the terminator.
String_Constant::String_Constant(const Source_Range& span, const char* text)
    : String_Constant(span, std::string_view(text), Css_Text::Yes) {}

// The length comes from the two pointers, so the lexeme may point into the middle of a larger
// source text.
String_Constant::String_Constant(const Source_Range& span, const Lexeme& lexeme)
    : String_Constant(span, std::string_view(lexeme.begin, lexeme.end - lexeme.begin),
                      Css_Text::Yes) {}

// The quote mark is left out, as in operator==, so that a quoted and an unquoted string with the
// same text get the same hash.
uint32_t String_Constant::hash() const {
  if (hash_cache == 0) {
    hash_cache = hash_bytes(value_);
  }
  return hash_cache;
}

// subclass_cast also admits String_Quoted, which an exact cast to String_Constant would turn away.
bool String_Constant::operator==(const Expression& other) const {
  const String_Constant* string = subclass_cast<const String_Constant>(&other);
  return string != nullptr && value_ == string->value_;
}

std::string String_Constant::debug_text() const {
  return quote_text(value_, '*');
}

// Writes through set_value so that the cached hash is dropped along with the old text.
void String_Constant::rtrim() {
  set_value(rtrim_whitespace(value_));
}

// Changes the text alone; quote_mark keeps its value, so a trimmed quoted string is still quoted.
void String_Constant::set_value(std::string_view value) {
  value_ = value;
  hash_cache = 0;
}

String_Quoted::String_Quoted(const Source_Range& span, std::string_view text, char quote,
                             Keep_Escapes keep, Skip_Unquoting skip, Strict_Unquote strict,
                             Css_Text css)
    : String_Constant(span, Node_Kind::String_Quoted, text, css) {
  // The base constructor has already run, so value() has its escaped newlines handled before the
  // quotes are looked at. unquote_text reports the mark it found through the pointer; quote_mark
  // starts at 0.
  if (skip == Skip_Unquoting::No) {
    set_value(unquote_text(value(), &quote_mark, keep, strict));
  }
  // A mark is replaced, not added. With quote '*', a text that stood in double quotes ends up with
  // the mark '*', while one without quotes, or one whose unquoting was skipped, keeps 0.
  if (quote != 0 && quote_mark != 0) {
    quote_mark = quote;
  }
}

String_Schema::String_Schema(const Source_Range& span, std::size_t reserve, Css_Text css)
    : String(span, Node_Kind::String_Schema), Vectorized<Expression>(reserve),
      is_css(css == Css_Text::Yes) {}

bool String_Schema::operator==(const Expression& other) const {
  const String_Schema* schema = exact_cast<const String_Schema>(&other);
  if (schema == nullptr || length() != schema->length()) {
    return false;
  }
  // The lengths are known to match, so one index serves both. Parts are dereferenced unchecked, so
  // a schema must not hold null parts.
  for (std::size_t i = 0; i < length(); ++i) {
    if (!(*elements_[i] == *schema->elements_[i])) {
      return false;
    }
  }
  return true;
}

// Only the outermost part on that side decides, and it may itself be a schema that asks its own
// first part. The empty test comes first because front() needs an element.
bool String_Schema::has_left_interpolant() const {
  return !empty() && elements_.front()->has_left_interpolant();
}

bool String_Schema::has_right_interpolant() const {
  return !empty() && elements_.back()->has_right_interpolant();
}

void String_Schema::rtrim() {
  if (empty()) {
    return;
  }
  // The cast accepts every kind of String, so a nested schema passes the trim on to its own last
  // part. Other expressions are left alone.
  if (String* last = subclass_cast<String>(elements_.back())) {
    last->rtrim();
  }
}

// Looks at the flag of the direct parts only and does not descend into nested schemas.
bool String_Schema::contains_interpolants() const {
  for (const SharedImpl<Expression>& part : elements_) {
    if (part->is_interpolant) {
      return true;
    }
  }
  return false;
}

// --- Boolean and Null -----------------------------------------------------------------------

Boolean::Boolean(const Source_Range& span, bool value)
    : Value(span, Node_Kind::Boolean, Value_Kind::BOOLEAN), value_(value) {}

uint32_t Boolean::hash() const {
  if (hash_cache == 0) {
    hash_cache = hash_bool(value_);
  }
  return hash_cache;
}

bool Boolean::operator==(const Expression& other) const {
  const Boolean* boolean = exact_cast<const Boolean>(&other);
  return boolean != nullptr && value_ == boolean->value_;
}

bool Null::operator==(const Expression& other) const {
  // The kind tag alone settles it, since a null has no content to compare.
  return other.value_kind == Value_Kind::NULL_VALUE;
}

// --- List -----------------------------------------------------------------------------------

List::List(const Source_Range& span, std::size_t reserve, Quor_List_Separator separator,
           Arglist arglist, Bracketed bracketed)
    : Value(span, Node_Kind::List, Value_Kind::LIST), Vectorized<Expression>(reserve),
      is_arglist(arglist == Arglist::Yes), separator_(separator),
      is_bracketed_(bracketed == Bracketed::Yes) {}

uint32_t List::elements_hash() const {
  if (element_hash == 0) {
    // Separator and brackets go in first, so (1 2), (1, 2) and [1 2] start from different seeds
    // although their elements agree. The argument-list flag is left out, as in operator==.
    uint32_t h = hash_bytes(separator_text(separator_));
    h = hash_combine(h, hash_bool(is_bracketed_));
    for (const SharedImpl<Expression>& element : elements_) {
      h = hash_combine(h, element->hash());
    }
    element_hash = h;
  }
  return element_hash;
}

bool List::operator==(const Expression& other) const {
  const List* list = subclass_cast<const List>(&other);
  if (list == nullptr || length() != list->length() || separator_ != list->separator_ ||
      is_bracketed_ != list->is_bracketed_) {
    return false;
  }
  for (std::size_t i = 0; i < length(); ++i) {
    const SharedImpl<Expression>& mine = elements_[i];
    const SharedImpl<Expression>& theirs = list->elements_[i];
    // An empty handle on either side makes the lists unequal, even when both sides are empty at
    // that position.
    if (!mine || !theirs || !(*mine == *theirs)) {
      return false;
    }
  }
  return true;
}

void List::on_added(const SharedImpl<Expression>& element) {
  is_expanded = false;
  // The new depth is worked out from the current one and the added element, which must not be
  // null. If nesting_around throws, nesting_ keeps its old value.
  nesting_ = nesting_around(nesting_, *element, span);
}

std::size_t List::size() const {
  if (!is_arglist) {
    return length();
  }
  // For the arguments (1, 2, $a: 3) this returns 2 while length() is 3. Counting stops at the
  // first named argument, and elements that are not Argument nodes count as positional.
  for (std::size_t i = 0; i < length(); ++i) {
    const Argument* argument = exact_cast<Argument>(elements_[i]);
    if (argument != nullptr && !argument->name().empty()) {
      return i;
    }
  }
  return length();
}

// The index runs over length(), not size(), so in (1, 2, $a: 3) index 2 still reaches the named
// argument and yields its value, 3.
SharedImpl<Expression> List::item_at(std::size_t index) const {
  const SharedImpl<Expression>& element = at(index);
  if (is_arglist) {
    if (const Argument* argument = exact_cast<Argument>(element)) {
      return argument->value();
    }
  }
  return element;
}

// The separator is part of the elements' hash, so the cached one has to go.
void List::set_separator(Quor_List_Separator separator) {
  separator_ = separator;
  element_hash = 0;
}

void List::set_bracketed(bool bracketed) {
  is_bracketed_ = bracketed;
  element_hash = 0;
}

// --- Map ------------------------------------------------------------------------------------

Map::Map(const Source_Range& span, std::size_t reserve)
    : Value(span, Node_Kind::Map, Value_Kind::MAP), Hashed(reserve) {}

uint32_t Map::hash() const {
  if (hash_cache == 0) {
    uint32_t h = 0;
    for (const SharedImpl<Expression>& key : key_order) {
      const SharedImpl<Expression> value = at(key);
      // A missing key or value adds 0 in its place, so the fold keeps its two steps per pair.
      h = hash_combine(h, key ? key->hash() : 0);
      h = hash_combine(h, value ? value->hash() : 0);
    }
    hash_cache = h;
  }
  return hash_cache;
}

bool Map::operator==(const Expression& other) const {
  const Map* map = exact_cast<const Map>(&other);
  if (map == nullptr || length() != map->length()) {
    return false;
  }
  // Walking one side is enough: with equal lengths and distinct keys, finding each of this map's
  // keys in the other leaves no room for an extra one there. (a: 1, b: 2) and (a: 1, c: 2) differ
  // at b.
  for (const SharedImpl<Expression>& key : key_order) {
    const SharedImpl<Expression> mine = at(key);
    const SharedImpl<Expression> theirs = map->at(key);
    if (!mine || !theirs || !(*mine == *theirs)) {
      return false;
    }
  }
  return true;
}

// Key and value are applied one after the other, the second starting from the depth the first
// produced, so nesting_ covers the deeper of them.
void Map::on_added(const SharedImpl<Expression>& key, const SharedImpl<Expression>& value) {
  is_expanded = false;
  if (key) {
    nesting_ = nesting_around(nesting_, *key, span);
  }
  if (value) {
    nesting_ = nesting_around(nesting_, *value, span);
  }
}

// (a: 1, b: 2) becomes the list (a 1, b 2), and an empty map an empty comma list. The parameter
// hides the map's own span, so the new lists carry the caller's position.
SharedImpl<List> Map::as_pair_list(const Source_Range& span) const {
  SharedImpl<List> pairs(new List(span, length(), SEPARATOR_COMMA, Arglist::No, Bracketed::No));
  for (const SharedImpl<Expression>& key : key_order) {
    SharedImpl<List> pair(new List(span, 2, SEPARATOR_SPACE, Arglist::No, Bracketed::No));
    pair->append(key);
    pair->append(at(key));
    // Each pair is filled before it is added, so its full depth is there when the outer list takes
    // account of it.
    pairs->append(pair);
  }
  return pairs;
}

// --- Function -------------------------------------------------------------------------------

Function::Function(const Source_Range& span, SharedImpl<Definition> definition, Css_Function css)
    : Value(span, Node_Kind::Function, Value_Kind::FUNCTION), definition(std::move(definition)),
      is_css(css == Css_Function::Yes) {}

Function::~Function() {
  // The body runs before the members are destroyed, so release_child still gets a live handle.
  release_child(definition);
}

// Two definitions with the same content remain different functions. A function without a
// definition equals nothing, itself included.
bool Function::operator==(const Expression& other) const {
  const Function* function = exact_cast<const Function>(&other);
  return function != nullptr && definition && definition == function->definition &&
         is_css == function->is_css;
}

} // namespace Quor
