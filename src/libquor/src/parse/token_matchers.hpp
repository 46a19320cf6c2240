// The named matchers of the language: names, numbers, colours, strings and interpolation, the
// value runs the parser tests before it chooses how to read a value, url() bodies and raw
// values, keywords, flags, operators, punctuation, selector tokens, and the selector and value
// runs of the look-ahead scanners. Each area is a unit of its own (name_matchers,
// number_matchers, string_matchers, value_matchers, keyword_matchers, symbol_matchers,
// selector_matchers, scanner_matchers); this header gathers them for the parser.
//
// Each is a Matcher (matcher_combinators.hpp) built from the combinators, one function with one
// identity. Patterns in the comments: A B is a sequence, A | B the first that matches, [A]
// optional, A* and A+ repetitions, 'c' and "text" literals; names are the matchers of this
// namespace.
#pragma once

#include "parse/keyword_matchers.hpp"
#include "parse/matcher_combinators.hpp"
#include "parse/name_matchers.hpp"
#include "parse/number_matchers.hpp"
#include "parse/scanner_matchers.hpp"
#include "parse/selector_matchers.hpp"
#include "parse/string_matchers.hpp"
#include "parse/symbol_matchers.hpp"
#include "parse/value_matchers.hpp"
