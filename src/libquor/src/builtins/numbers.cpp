// The number built-ins, and the random engine that random() and unique-id() share.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>

#include "ast/exceptions.hpp"
#include "builtins/value_functions.hpp"
#include "eval/compile_state.hpp"

namespace Quor {
namespace {

// One engine for the process, seeded once at load; every compile draws from it, on whatever
// thread it runs, so each draw holds the lock for both of its outputs.
class Random_Engine {
public:
  Random_Engine() : engine(seed()) {}

  // Uniform in [0, 1).
  double canonical_draw() {
    std::uint64_t low;
    std::uint64_t high;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      low = engine();
      high = engine();
    }
    const double draw = (static_cast<double>(low) + static_cast<double>(high) * 4294967296.0) /
                        18446744073709551616.0;
    // The sum rounds up to 2^64 for the highest outputs; the draw stays below 1.
    return std::min(draw, std::nextafter(1.0, 0.0));
  }

private:
  // A device that cannot deliver leaves the clock as the seed.
  static std::uint32_t seed() {
    try {
      std::random_device device;
      return device();
    } catch (const std::exception&) {
      return static_cast<std::uint32_t>(
          std::chrono::steady_clock::now().time_since_epoch().count());
    }
  }

  std::mutex mutex;
  std::mt19937 engine;
};

Random_Engine random_engine;

// The largest limit whose draws fit 32 bits.
constexpr double largest_limit = 4294967295.0;

Number* unitless_number(const Builtin_Call& call, double value) {
  return new Number(call.span, value, "", Drop_Zero::Yes);
}

// The number argument with its units reduced and its value changed by `change`.
template <class Change> Value* changed_number(const Builtin_Call& call, Change change) {
  SharedImpl<Number> number = get_reduced_number("$number", call);
  number->set_value(change(number->value()));
  number->span = call.span;
  return number.detach();
}

// The least (with `before` as <) of the arguments; of equal ones the first.
template <class Before>
Value* chosen_number(const Builtin_Call& call, const char* function, Before before) {
  const List& numbers = *get_argument<List>("$numbers", call);
  Number* choice = nullptr;
  for (std::size_t i = 0; i < numbers.length(); ++i) {
    const SharedImpl<Expression> entry = numbers.item_at(i);
    Number* number = exact_cast<Number>(entry.ptr());
    if (number == nullptr) {
      raise_call_error(call, "\"" + entry->to_text(call.context.print_options()) +
                                 "\" is not a number for `" + function + "'");
    }
    if (choice == nullptr || before(*number, *choice)) {
      choice = number;
    }
  }
  return choice;
}

} // namespace

Value* Functions::percentage(const Builtin_Call& call) {
  const SharedImpl<Number> number = get_reduced_number("$number", call);
  if (!number->unitless()) {
    raise_call_error(call,
                     std::string("argument $number of `") + call.signature + "` must be unitless");
  }
  return new Number(call.span, number->value() * 100, "%", Drop_Zero::Yes);
}

Value* Functions::round(const Builtin_Call& call) {
  const unsigned precision = static_cast<unsigned>(call.context.print_options().precision);
  return changed_number(call,
                        [precision](double value) { return round_at_precision(value, precision); });
}

Value* Functions::ceil(const Builtin_Call& call) {
  return changed_number(call, [](double value) { return std::ceil(value); });
}

Value* Functions::floor(const Builtin_Call& call) {
  return changed_number(call, [](double value) { return std::floor(value); });
}

Value* Functions::abs(const Builtin_Call& call) {
  return changed_number(call, [](double value) { return std::fabs(value); });
}

Value* Functions::min(const Builtin_Call& call) {
  return chosen_number(call, "min",
                       [](const Number& x, const Number& choice) { return x < choice; });
}

Value* Functions::max(const Builtin_Call& call) {
  return chosen_number(call, "max",
                       [](const Number& x, const Number& choice) { return choice < x; });
}

Value* Functions::random(const Builtin_Call& call) {
  Expression* argument = find_argument("$limit", call);
  if (const Number* number = exact_cast<const Number>(argument)) {
    const double limit = number->value();
    if (limit < 1) {
      raise_call_error(call, "$limit " + message_number_text(limit) +
                                 " must be greater than or equal to 1 for `random'");
    }
    if (std::fabs(std::trunc(limit) - limit) >= 1e-14) {
      raise_call_error(call, "Expected $limit to be an integer but got " +
                                 message_number_text(limit) + " for `random'");
    }
    // Written so that NaN is refused too.
    if (!(limit <= largest_limit)) {
      raise_call_error(call, "$limit " + message_number_text(limit) +
                                 " must be less than or equal to 4294967295 for `random'");
    }
    const double draw = std::trunc(1 + random_engine.canonical_draw() * limit);
    return unitless_number(call, std::min(draw, limit));
  }
  if (exact_cast<Boolean>(argument) != nullptr) {
    return unitless_number(call, random_engine.canonical_draw());
  }
  Backtraces traces = call.backtraces;
  traces.push_back(Trace_Frame(call.span));
  throw Exception::InvalidArgumentType(call.span, traces, "random", "$limit", "number", argument);
}

Value* Functions::unique_id(const Builtin_Call& call) {
  const double draw = std::trunc(random_engine.canonical_draw() * 4294967296.0);
  const auto id = static_cast<std::uint32_t>(std::min(draw, largest_limit));
  char text[16];
  std::snprintf(text, sizeof text, "u%08x", static_cast<unsigned>(id));
  return string_from_text(call, text);
}

} // namespace Quor
