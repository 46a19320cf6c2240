/* Custom functions and message handlers as a C caller writes them: every kind of value crosses
 * the border both ways (describe() shows what a function receives, make() what a returned value
 * becomes, and describe(make(...)) the whole round trip), the catch-all "*" function, the error
 * and warning values a function answers, null answers, results that share records with the
 * arguments, and custom "@warn", "@error" and "@debug" handlers. Run under the sanitizer
 * build, the leak and double-free checks prove the ownership rules.
 *
 * Usage: functions_test */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "checks.h"
#include "quor.h"

/* Appends the text form of a C value to `out` (which holds room for 512 bytes). */
static void describe_value(const Quor_Value* value, char* out) {
  char part[128];
  size_t i;
  /* A missing record is spelled "NULL", unlike the "null" of a record tagged VALUE_TAG_NULL, so
     the two stay apart in the text. */
  if (value == NULL) {
    strcat(out, "NULL");
    return;
  }
  /* Every branch appends, so `out` must already hold a terminated string. Nested items recurse
     into the same buffer and continue where the outer value stopped. */
  switch (value->tag) {
  case VALUE_TAG_BOOLEAN:
    strcat(out, value->boolean.value ? "bool:true" : "bool:false");
    break;
  case VALUE_TAG_NUMBER:
    /* "%g" drops trailing zeros and the brackets stay even without a unit: -1.5px gives
       "number:-1.5[px]", a plain 1 gives "number:1[]". */
    sprintf(part, "number:%g[%s]", value->number.value, value->number.unit);
    strcat(out, part);
    break;
  case VALUE_TAG_COLOR:
    sprintf(part, "color:%g,%g,%g,%g", value->color.r, value->color.g, value->color.b,
            value->color.a);
    strcat(out, part);
    break;
  case VALUE_TAG_STRING:
    strcat(out, value->string.quoted ? "quoted:" : "string:");
    strcat(out, value->string.value);
    break;
  case VALUE_TAG_LIST:
    /* The head carries the separator, "," for a comma and "_" for anything else, then "[]" if
       bracketed. [1 2] starts "list_[](" and (1, 2) starts "list,(". */
    sprintf(part, "list%s%s(", value->list.separator == SEPARATOR_COMMA ? "," : "_",
            value->list.bracketed ? "[]" : "");
    strcat(out, part);
    /* Items are parted by one space whatever the list's separator is, because the head has already
       shown it. */
    for (i = 0; i < value->list.length; ++i) {
      if (i > 0) {
        strcat(out, " ");
      }
      describe_value(value->list.items[i], out);
    }
    strcat(out, ")");
    break;
  case VALUE_TAG_MAP:
    strcat(out, "map(");
    for (i = 0; i < value->map.length; ++i) {
      if (i > 0) {
        strcat(out, " ");
      }
      describe_value(value->map.pairs[i].key, out);
      strcat(out, "=");
      /* A pair's value may itself be a list: y: a b ends as "string:y=list_(string:a string:b)". */
      describe_value(value->map.pairs[i].value, out);
    }
    strcat(out, ")");
    break;
  case VALUE_TAG_NULL:
    strcat(out, "null");
    break;
  case VALUE_TAG_ERROR:
    strcat(out, "error:");
    strcat(out, value->error.message);
    break;
  case VALUE_TAG_WARNING:
    strcat(out, "warning:");
    strcat(out, value->warning.message);
    break;
  }
}

/* describe($value): the value's C form as a quoted string. */
static Quor_Value* describe(const Quor_Value* arguments, Quor_Function_Hook* hook,
                            Quor_Run_State* run) {
  char text[512] = "";
  (void)hook;
  (void)run;
  /* The arguments arrive as a list with one item per parameter of the signature; "$value" is the
     only one, hence item 0. */
  describe_value(arguments->list.items[0], text);
  return quor_new_quoted_string(text);
}

/* Stores the two pointers as given, without copying the records. Callers rely on this to build a
   list with a null item or with one record in both places. */
static Quor_Value* two_item_list(Quor_List_Separator separator, bool bracketed, Quor_Value* first,
                                 Quor_Value* second) {
  Quor_Value* list = quor_new_list(2, separator, bracketed);
  list->list.items[0] = first;
  list->list.items[1] = second;
  return list;
}

/* make($kind): a new C value of the kind named. */
static Quor_Value* make(const Quor_Value* arguments, Quor_Function_Hook* hook,
                        Quor_Run_State* run) {
  const char* kind;
  Quor_Value* map;
  (void)hook;
  (void)run;
  /* The tag is checked before the string member is read, so make(1) answers an error value. Quoted
     and unquoted kinds both pass, as `quoted` is not looked at. */
  if (arguments->list.items[0]->tag != VALUE_TAG_STRING) {
    return quor_new_error("the kind is no string");
  }
  kind = arguments->list.items[0]->string.value;
  if (!strcmp(kind, "boolean")) {
    return quor_new_boolean(true);
  }
  if (!strcmp(kind, "number")) {
    return quor_new_number(2.5, "px");
  }
  if (!strcmp(kind, "compound")) {
    /* Units multiply with "*" and divide after "/". The round trip expects this order back,
       "px*em/s", while the computed 1px * 1em / 1s is expected as "em*px/s". */
    return quor_new_number(10, "px*em/s");
  }
  if (!strcmp(kind, "color")) {
    return quor_new_color(255, 0, 128, 0.5);
  }
  if (!strcmp(kind, "string")) {
    return quor_new_string("plain");
  }
  if (!strcmp(kind, "quoted")) {
    return quor_new_quoted_string("said");
  }
  if (!strcmp(kind, "list")) {
    return two_item_list(SEPARATOR_SPACE, true, quor_new_number(1, ""), quor_new_number(2, ""));
  }
  if (!strcmp(kind, "map")) {
    /* The map is made for two pairs, and each key and value is filled in before it is returned. */
    map = quor_new_map(2);
    map->map.pairs[0].key = quor_new_string("a");
    map->map.pairs[0].value = quor_new_number(1, "");
    map->map.pairs[1].key = quor_new_string("b");
    map->map.pairs[1].value = quor_new_number(2, "");
    return map;
  }
  /* The two keys are separate records with equal text, so the map must be refused for equal keys,
     not for a shared pointer. */
  if (!strcmp(kind, "duplicate")) {
    map = quor_new_map(2);
    map->map.pairs[0].key = quor_new_string("a");
    map->map.pairs[0].value = quor_new_number(1, "");
    map->map.pairs[1].key = quor_new_string("a");
    map->map.pairs[1].value = quor_new_number(2, "");
    return map;
  }
  /* A null value is a valid answer: the declaration using it is expected to vanish from the CSS,
     as "h" does in test_values. */
  if (!strcmp(kind, "none")) {
    return quor_new_null();
  }
  if (!strcmp(kind, "error")) {
    return quor_new_error("it broke");
  }
  if (!strcmp(kind, "warning")) {
    return quor_new_warning("take care");
  }
  /* The warning sits inside a list instead of being the answer itself. The compile must still
     fail, with a message that does not name the function. */
  if (!strcmp(kind, "nested-warning")) {
    return two_item_list(SEPARATOR_COMMA, false, quor_new_number(1, ""),
                         quor_new_warning("inside"));
  }
  /* A null pointer is no value at all and must fail the compile, unlike the null record of "none". */
  if (!strcmp(kind, "nothing")) {
    return NULL;
  }
  /* The same failure one level down: the list is sound but its second item is a null pointer. */
  if (!strcmp(kind, "hole")) {
    return two_item_list(SEPARATOR_COMMA, false, quor_new_number(1, ""), NULL);
  }
  if (!strcmp(kind, "arguments")) {
    /* Answers the whole argument list, whose single item prints as the word "arguments". The cast
       only drops const to fit the return type. */
    return (Quor_Value*)arguments;
  }
  if (!strcmp(kind, "argument")) {
    /* The answered record still belongs to the argument list too, so it is reachable from both. */
    return arguments->list.items[0];
  }
  if (!strcmp(kind, "twice")) {
    /* One record fills both places of the list, which prints as "7 7". */
    Quor_Value* shared = quor_new_number(7, "");
    return two_item_list(SEPARATOR_SPACE, false, shared, shared);
  }
  /* A misspelt kind in a test case ends here as an error rather than passing as some value. */
  return quor_new_error("unknown kind");
}

/* The catch-all: the called name, then the call's arguments as a rest list. */
static Quor_Value* catch_all(const Quor_Value* arguments, Quor_Function_Hook* hook,
                             Quor_Run_State* run) {
  char text[512] = "caught ";
  (void)hook;
  (void)run;
  /* The whole list is described, not item 0, to show the name and the rest list together:
     nowhere(1, x) gives "list,(quoted:nowhere list,(number:1[] string:x))". */
  describe_value(arguments, text);
  return quor_new_quoted_string(text);
}

/* The messages the custom handlers received, one line each. */
static char messages[1024];

/* Serves all three message hooks. The signature tells their lines apart, and the cookie picks the
   answer: null means a null value, otherwise it is the text of an error value. */
static Quor_Value* record_message(const Quor_Value* arguments, Quor_Function_Hook* hook,
                                  Quor_Run_State* run) {
  const char* answer = hook->cookie;
  (void)run;
  /* Lines are appended across calls, so `messages` also records the order of the handlers. A test
     has to empty it before each run. */
  strcat(messages, hook->signature);
  strcat(messages, " ");
  describe_value(arguments, messages);
  strcat(messages, "\n");
  if (answer != NULL) {
    return quor_new_error(answer);
  }
  return quor_new_null();
}

/* Builds a new list for every job, since run_case gives it to the job's settings and does not free
   it itself. */
static Quor_Function_Hook_List hooks(const char* error_answer) {
  /* calloc clears all eight slots; six are filled, and the null after them ends the list, as no
     count is passed along. */
  Quor_Function_Hook_List list = calloc(8, sizeof *list);
  if (list == NULL) {
    abort();
  }
  list[0] = quor_new_function_hook("describe($value)", describe, NULL);
  list[1] = quor_new_function_hook("make($kind)", make, NULL);
  list[2] = quor_new_function_hook("*($name, $arguments...)", catch_all, NULL);
  list[3] = quor_new_function_hook("@warn($message)", record_message, NULL);
  /* Only @error gets the caller's text as its cookie; @warn and @debug have none and so always
     answer null. */
  list[4] = quor_new_function_hook("@error($message)", record_message, (void*)error_answer);
  list[5] = quor_new_function_hook("@debug($message)", record_message, NULL);
  return list;
}

/* A case sets either `output` or `error`, and run_case decides by `output` which one to compare. */
typedef struct Case {
  const char* input;
  const char* output; /* null: the compile fails */
  const char* error;  /* the error text of a failed compile */
} Case;

static void run_case(const Case* c, const char* error_answer, int line) {
  Quor_Data_Job* job = quor_new_data_job(heap_text(c->input));
  int status;
  quor_settings_set_output_style(&job->job.settings, STYLE_ONE_LINE);
  quor_settings_set_function_hooks(&job->job.settings, hooks(error_answer));
  status = quor_run_data_job(job);
  /* If a compile that should succeed fails, its error text is compared with the expected CSS, so
     the mismatch carries the reason. */
  if (c->output != NULL) {
    check_text(status == 0 ? quor_job_get_output_text(&job->job)
                           : quor_job_get_error_text(&job->job),
               c->output, c->input, line);
  } else {
    check_text(quor_job_get_error_text(&job->job), c->error, c->input, line);
  }
  /* The compared texts are read from the job, so it is freed last. */
  quor_free_data_job(job);
}

static void test_values(void) {
  static const Case cases[] = {
      /* Tree values as the function receives them. */
      {"a { b: describe(true); c: describe(-1.5px); d: describe(#ff0080); }",
       "a { b: \"bool:true\"; c: \"number:-1.5[px]\"; d: \"color:255,0,128,1\"; }\n", NULL},
      {"a { b: describe(plain); c: describe('said'); d: describe(null); }",
       "a { b: \"string:plain\"; c: \"quoted:said\"; d: \"null\"; }\n", NULL},
      {"a { b: describe([1 2]); c: describe((1, 2)); d: describe((x: 1, y: a b)); }",
       "a { b: \"list_[](number:1[] number:2[])\"; c: \"list,(number:1[] number:2[])\"; d: "
       "\"map(string:x=number:1[] string:y=list_(string:a string:b))\"; }\n",
       NULL},
      {"a { b: describe(1px * 1em / 1s); }", "a { b: \"number:1[em*px/s]\"; }\n", NULL},
      /* C values as the tree gets them. */
      {"a { b: make(boolean); c: make(number); d: make(color); e: make(string); f: make(quoted); "
       "g: make(list); h: make(none); }",
       "a { b: true; c: 2.5px; d: rgba(255, 0, 128, 0.5); e: plain; f: \"said\"; g: [1 2]; }\n",
       NULL},
      /* Both ways. */
      {"a { b: describe(make(compound)); c: describe(make(map)); d: describe(make(list)); }",
       "a { b: \"number:10[px*em/s]\"; c: \"map(string:a=number:1[] string:b=number:2[])\"; d: "
       "\"list_[](number:1[] number:2[])\"; }\n",
       NULL},
      /* The catch-all answers every name no other function answers, special names too. */
      {"a { b: nowhere(1, x); c: calc(1px); }",
       "a { b: \"caught list,(quoted:nowhere list,(number:1[] string:x))\"; c: \"caught "
       "list,(quoted:calc list,(quoted:1px))\"; }\n",
       NULL},
      /* Results that share records with the arguments, or a record twice, are freed once. */
      {"a { b: make(arguments); c: make(argument); d: make(twice); }",
       "a { b: arguments; c: argument; d: 7 7; }\n", NULL},
      /* Failures. */
      {"a { b: make(error); }", NULL, "error in C function make: it broke"},
      {"a { b: make(duplicate); }", NULL, "Duplicate key \"a\" in map ((a: 2))."},
      {"a { b: make(warning); }", NULL, "warning in C function make: take care"},
      {"a { b: make(nested-warning); }", NULL, "Warning in C function: inside"},
      {"a { b: make(nothing); }", NULL, "C function make returned a null value"},
      {"a { b: make(hole); }", NULL, "C function make returned a null value"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    /* All cases pass the same line number, so the input text, given as the label, identifies a
       case. */
    run_case(&cases[i], NULL, __LINE__);
  }
}

static void test_messages(void) {
  /* Expressions are evaluated before the handler is called: 'w' + 1 arrives as "w1" and 2px + 1px
     as 3px. As the handlers answer null, even @error lets the compile go on to the rule. */
  static const Case handled = {"@warn 'w' + 1; @debug 2px + 1px; @error 'e'; a { b: c; }",
                               "a { b: c; }\n", NULL};
  /* Here the handler answers an error value, which fails the compile under the name "@error". */
  static const Case refused = {"@error 'stop'; a { b: c; }", NULL,
                               "error in C function @error: refused"};
  messages[0] = '\0';
  run_case(&handled, NULL, __LINE__);
  check_text(messages,
             "@warn($message) list,(quoted:w1)\n@debug($message) list,(number:3[px])\n"
             "@error($message) list,(quoted:e)\n",
             "the handlers receive the messages", __LINE__);
  messages[0] = '\0';
  run_case(&refused, "refused", __LINE__);
  /* The message is recorded although the handler refuses, because record_message appends before it
     answers. */
  check_text(messages, "@error($message) list,(quoted:stop)\n", "the @error handler", __LINE__);
}

int main(void) {
  test_values();
  test_messages();
  return checks_summary();
}
