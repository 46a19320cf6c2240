// Selector evaluation: parent references resolved against the enclosing rules, the round-robin
// order of a list's alternatives, the ":not" arguments that a rule drops, and interpolated
// selector text read again as a selector list, or built directly when it is one plain compound.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/characters.hpp"
#include "base/flag_guard.hpp"
#include "base/scoped_push.hpp"
#include "eval/compile_state.hpp"
#include "eval/eval.hpp"
#include "eval/expand.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// The heads of `selector`'s steps from its first step that is not a lone "&", in order.
std::vector<Complex_Selector*> evaluated_steps(Complex_Selector& selector) {
  std::vector<Complex_Selector*> steps;
  for (Complex_Selector* step = selector.first_non_parent_step(); step != nullptr;
       step = step->tail().ptr()) {
    steps.push_back(step);
  }
  return steps;
}

// Whether evaluating the heads of `selector` (from its first step that is not a lone "&") can
// give another node: of the simple selectors, only a wrapped one evaluates to anything but
// itself (a ":not" that a rule drops), and a compound skips its "&".
bool heads_may_change(Complex_Selector& selector) {
  for (const Complex_Selector* step = selector.first_non_parent_step(); step != nullptr;
       step = step->tail().ptr()) {
    if (!step->head()) {
      continue;
    }
    for (const SharedImpl<Simple_Selector>& simple : step->head()->elements()) {
      if (exact_cast<Wrapped_Selector>(simple) != nullptr) {
        return true;
      }
    }
  }
  return false;
}

// Takes the top entry off a selector stack for as long as it lives, and puts it back.
class Lifted_Entry {
public:
  explicit Lifted_Entry(Selector_Stack& stack) : stack(stack), entry(stack.back()) {
    stack.pop_back();
  }
  ~Lifted_Entry() { stack.push_back(entry); }
  Lifted_Entry(const Lifted_Entry&) = delete;
  Lifted_Entry& operator=(const Lifted_Entry&) = delete;

  const SharedImpl<Selector_List>& get() const { return entry; }

private:
  Selector_Stack& stack;
  const SharedImpl<Selector_List> entry;
};

bool is_negation(AST_Node* node) {
  const Wrapped_Selector* wrapped = exact_cast<Wrapped_Selector>(node);
  return wrapped != nullptr && wrapped->name() == ":not";
}

// The simple selectors of a plain compound, and where each one's text lies in the compound's.
enum class Plain_Kind { Parent, Element, Class, Id, Pseudo };

struct Plain_Piece {
  Plain_Kind kind;
  std::size_t begin;
  std::size_t end;
};

// A compound of more simple selectors than this goes to the parser.
constexpr std::size_t plain_piece_limit = 8;

struct Plain_Compound {
  std::array<Plain_Piece, plain_piece_limit> pieces;
  std::size_t count = 0;
};

// The bytes of the names the direct build takes: no escape, no non-ASCII byte, nothing that
// could start another token.
bool is_plain_name_byte(char c) {
  return is_letter_or_digit(c) || c == '-' || c == '_';
}

std::size_t plain_name_end(std::string_view text, std::size_t at) {
  while (at < text.size() && is_plain_name_byte(text[at])) {
    ++at;
  }
  return at;
}

// Whether the run of name bytes from `begin` to `end` is one identifier to the parser: dashes,
// then a letter or '_', so neither a leading digit nor dashes alone.
bool is_plain_identifier(std::string_view text, std::size_t begin, std::size_t end) {
  while (begin < end && text[begin] == '-') {
    ++begin;
  }
  return begin < end && (is_letter(text[begin]) || text[begin] == '_');
}

// Appends a piece of `kind` from `begin` up to the end of the name there; false when the
// name is missing, or is no identifier where the parser needs one, or the compound is full.
bool add_plain_piece(Plain_Compound& compound, std::string_view text, Plain_Kind kind,
                     std::size_t begin, std::size_t name_begin) {
  const std::size_t end = plain_name_end(text, name_begin);
  // An id takes any name bytes («#1a»); every other name must be an identifier.
  const bool named =
      kind == Plain_Kind::Id ? end > name_begin : is_plain_identifier(text, name_begin, end);
  if (!named || compound.count == plain_piece_limit) {
    return false;
  }
  compound.pieces[compound.count++] = Plain_Piece{kind, begin, end};
  return true;
}

// The pieces of `text` when it is one compound the parser would read as written: "&" first
// or not at all, then an element name (after "&" the suffix glued to it), then classes, ids
// and pseudo-classes without arguments. False for any other text: combinators, commas,
// whitespace, placeholders, attributes, arguments, escapes, non-ASCII names, "*" and "|".
bool split_plain_compound(std::string_view text, Plain_Compound& compound) {
  std::size_t at = 0;
  if (!text.empty() && text[0] == '&') {
    compound.pieces[compound.count++] = Plain_Piece{Plain_Kind::Parent, 0, 1};
    at = 1;
  }
  if (at < text.size() && is_plain_name_byte(text[at])) {
    if (!add_plain_piece(compound, text, Plain_Kind::Element, at, at)) {
      return false;
    }
    at = compound.pieces[compound.count - 1].end;
  }
  while (at < text.size()) {
    bool added = false;
    if (text[at] == '.') {
      added = add_plain_piece(compound, text, Plain_Kind::Class, at, at + 1);
    } else if (text[at] == '#') {
      added = add_plain_piece(compound, text, Plain_Kind::Id, at, at + 1);
    } else if (text[at] == ':') {
      const std::size_t colons = at + 1 < text.size() && text[at + 1] == ':' ? 2 : 1;
      added = add_plain_piece(compound, text, Plain_Kind::Pseudo, at, at + colons);
    }
    if (!added) {
      return false;
    }
    at = compound.pieces[compound.count - 1].end;
  }
  return compound.count > 0;
}

// Builds the list as Parser::read_whole_selector_list reads it from the kept text: the
// list, its step and compound begin where the text does (in the schema's source, as the
// parser's range does before its first token), each simple selector has the range of its
// token in the kept text, and what the parser makes after the last token (an implied parent,
// the widened ranges) lies at the end of the text.
SharedImpl<Selector_List> build_plain_list(const Plain_Compound& plain, std::string_view kept,
                                           const Selector_Schema& schema) {
  Source_Range start = schema.span;
  start.extent = Line_Column();
  Media_Block* media = schema.enclosing_media;
  // The text is ASCII on one line: a byte offset is a column offset.
  const auto token_range = [&](std::size_t begin, std::size_t end) {
    Source_Point point = start.point;
    point += Line_Column(0, static_cast<std::uint32_t>(begin));
    return Source_Range(start.path, kept.data(), point,
                        Line_Column(0, static_cast<std::uint32_t>(end - begin)));
  };

  SharedImpl<Compound_Selector> compound(new Compound_Selector(start, plain.count));
  compound->enclosing_media = media;
  for (std::size_t i = 0; i < plain.count; ++i) {
    const Plain_Piece& piece = plain.pieces[i];
    const Source_Range range = token_range(piece.begin, piece.end);
    const std::string_view name = kept.substr(piece.begin, piece.end - piece.begin);
    switch (piece.kind) {
    case Plain_Kind::Parent:
      compound->append(new Parent_Selector(range, Parent_Written::Yes));
      break;
    case Plain_Kind::Element:
      compound->append(new Element_Selector(range, name));
      break;
    case Plain_Kind::Class:
      compound->append(new Class_Selector(range, name));
      break;
    case Plain_Kind::Id:
      compound->append(new Id_Selector(range, name));
      break;
    case Plain_Kind::Pseudo:
      compound->append(new Pseudo_Selector(range, name, {}));
      break;
    }
  }
  SharedImpl<Complex_Selector> step(new Complex_Selector(start, DESCENDANT, compound, {}, {}));
  step->enclosing_media = media;

  const Source_Range after_text = token_range(kept.size(), kept.size());
  SharedImpl<Complex_Selector> selector = step;
  if (schema.connects_parent && plain.pieces[0].kind != Plain_Kind::Parent) {
    SharedImpl<Compound_Selector> implied(new Compound_Selector(after_text, 1));
    implied->enclosing_media = media;
    SharedImpl<Parent_Selector> parent(new Parent_Selector(after_text, Parent_Written::No));
    parent->enclosing_media = media;
    implied->append(parent);
    selector = new Complex_Selector(after_text, DESCENDANT, implied, step, {});
    selector->enclosing_media = media;
    widen_to(selector->span, after_text);
  }
  widen_to(step->span, after_text);

  SharedImpl<Selector_List> list(new Selector_List(start, 1));
  list->enclosing_media = media;
  list->append(selector);
  widen_to(list->span, after_text);
  return list;
}

// The list that the evaluation of `list` fills, with the flags of `list`.
SharedImpl<Selector_List> evaluated_list_for(const Selector_List& list) {
  SharedImpl<Selector_List> result(new Selector_List(list.span, list.length()));
  result->optional = list.optional;
  result->enclosing_media = list.enclosing_media;
  return result;
}

} // namespace

SharedImpl<Selector_List> plain_compound_selector(Compile_State& context, std::string_view text,
                                                  const Selector_Schema& schema) {
  Plain_Compound plain;
  if (!split_plain_compound(text, plain)) {
    return {};
  }
  return build_plain_list(plain, std::string_view(context.keep_text(text), text.size()), schema);
}

Expression* Eval::operator()(Selector_List* list) {
  // Most rules have one selector, whose alternatives come in their own order.
  if (list->length() == 1) {
    const SharedImpl<Expression> evaluated = evaluate(list->at(0));
    SharedImpl<Selector_List> result = evaluated_list_for(*list);
    result->concat(static_cast<Selector_List*>(evaluated.ptr())->elements());
    return result.detach();
  }
  std::vector<SharedImpl<Selector_List>> alternatives;
  alternatives.reserve(list->length());
  for (const SharedImpl<Complex_Selector>& member : list->elements()) {
    SharedImpl<Expression> evaluated = evaluate(member);
    alternatives.emplace_back(static_cast<Selector_List*>(evaluated.ptr()));
  }
  SharedImpl<Selector_List> result = evaluated_list_for(*list);
  // All first alternatives of the members come first, then all second ones, and so on.
  for (std::size_t round = 0;; ++round) {
    bool appended = false;
    for (const SharedImpl<Selector_List>& member : alternatives) {
      if (round < member->length()) {
        result->append(member->at(round));
        appended = true;
      }
    }
    if (!appended) {
      break;
    }
  }
  return result.detach();
}

Expression* Eval::operator()(Complex_Selector* selector) {
  const Implicit_Parent implicit =
      owner.saved_at_root_mode ? Implicit_Parent::No : Implicit_Parent::Yes;
  const SharedImpl<Complex_Selector> written(selector);
  SharedImpl<Selector_List> resolved;
  if (in_selector_schema) {
    // Inside an interpolated selector's own text, no enclosing selector applies.
    Scoped_Push<SharedImpl<Selector_List>> no_parent(owner.enclosing_selectors, {});
    resolved = replace_parent_refs(written, owner.enclosing_selectors, traces, implicit);
  } else {
    resolved = replace_parent_refs(written, owner.enclosing_selectors, traces, implicit);
  }

  // The heads are evaluated; a member whose heads change is cloned first, since resolution
  // may answer steps of the parsed selector itself.
  SharedImpl<Selector_List> result;
  for (std::size_t i = 0; i < resolved->length(); ++i) {
    SharedImpl<Complex_Selector> member = resolved->at(i);
    if (!heads_may_change(*member)) {
      if (result) {
        result->append(member);
      }
      continue;
    }
    std::vector<SharedImpl<Compound_Selector>> heads;
    heads.reserve(member->length());
    bool changed = false;
    for (Complex_Selector* step = member->first_non_parent_step(); step != nullptr;
         step = step->tail().ptr()) {
      SharedImpl<Compound_Selector> head;
      if (step->head()) {
        SharedImpl<Expression> evaluated = evaluate(step->head());
        head = SharedImpl<Compound_Selector>(static_cast<Compound_Selector*>(evaluated.ptr()));
        changed = changed || head != step->head();
      }
      heads.push_back(head);
    }
    if (changed) {
      member = clone(*member);
      const std::vector<Complex_Selector*> cloned_steps = evaluated_steps(*member);
      for (std::size_t k = 0; k < cloned_steps.size(); ++k) {
        if (heads[k]) {
          cloned_steps[k]->set_head(heads[k]);
        }
      }
      if (!result) {
        result = new Selector_List(resolved->span, resolved->length());
        for (std::size_t j = 0; j < i; ++j) {
          result->append(resolved->at(j));
        }
      }
    }
    if (result) {
      result->append(member);
    }
  }
  return (result ? result : resolved).detach();
}

Expression* Eval::operator()(Compound_Selector* compound) {
  SharedImpl<Compound_Selector> result;
  for (std::size_t i = 0; i < compound->length(); ++i) {
    const SharedImpl<Simple_Selector>& member = compound->at(i);
    if (exact_cast<Parent_Selector>(member) != nullptr) {
      continue;
    }
    SharedImpl<Expression> evaluated = evaluate(member);
    SharedImpl<Simple_Selector> simple(static_cast<Simple_Selector*>(evaluated.ptr()));
    if (simple != member) {
      // A changed member goes into a copy: the compound may be the parsed one.
      if (!result) {
        result = compound->copy();
      }
      result->erase(i);
      result->insert(i, simple);
    }
  }
  return result ? result.detach() : compound;
}

Expression* Eval::operator()(Wrapped_Selector* selector) {
  const Selector_List* list = selector->selector().ptr();
  if (selector->name() != ":not" || !owner.enclosing_selectors.back() || list == nullptr) {
    return selector;
  }
  // Inside a rule, a ":not" of more than one compound selector is dropped.
  const bool dropped = const_cast<Selector_List*>(list)->find(is_negation) ||
                       (list->length() == 1 && list->at(0)->length() > 1) || list->length() >= 2;
  if (!dropped) {
    return selector;
  }
  SharedImpl<Wrapped_Selector> emptied(selector->copy());
  emptied->set_name(" ");
  emptied->selector(new Selector_List(list->span, 0));
  return emptied.detach();
}

Expression* Eval::operator()(Parent_Selector* selector) {
  if (!owner.enclosing_selectors.back()) {
    // "&" as a value outside any rule.
    return new Null(selector->span);
  }
  // The enclosing list's own "&" is resolved against the entry below it.
  Lifted_Entry enclosing(owner.enclosing_selectors);
  return evaluate(enclosing.get()).detach();
}

Expression* Eval::operator()(Selector_Schema* schema) {
  std::string text;
  {
    Flag_Guard guard(in_selector_schema);
    in_selector_schema = true;
    Quor_Print_Options options = print_options();
    options.in_selector = true;
    SharedImpl<Expression> contents = evaluate(schema->contents);
    if (contents) {
      text = contents->to_text(options);
    }
  }
  const std::string selector_text = unquote_text(rtrim_whitespace(text));
  SharedImpl<Selector_List> list = plain_compound_selector(context, selector_text, *schema);
  if (!list) {
    const Parser::Chroot chroot =
        schema->connects_parent ? Parser::Chroot::No : Parser::Chroot::Yes;
    const SharedImpl<AST_Node> read =
        read_evaluated_text(context, traces, selector_text, schema->span, [&](Parser& parser) {
          const Parser::Media_Scope media(parser, schema->enclosing_media);
          return SharedImpl<AST_Node>(parser.read_whole_selector_list(chroot));
        });
    list = static_cast<Selector_List*>(read.ptr());
  }
  return evaluate(list.ptr()).detach();
}

} // namespace Quor
