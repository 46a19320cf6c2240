/* The checks of the C test programs: each counts as passed or failed, a failure is printed
 * with its line, and the program ends with the line "N passed, N failed". */
#ifndef C_API_CHECKS_H
#define C_API_CHECKS_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int passed;
static int failed;

static inline void check(int condition, const char* what, int line) {
  if (condition) {
    ++passed;
  } else {
    ++failed;
    printf("FAIL line %d: %s\n", line, what);
  }
}

/* Two null texts are equal; a null text equals no other. */
static inline void check_text(const char* actual, const char* expected, const char* what,
                              int line) {
  int same = (actual == NULL || expected == NULL) ? actual == expected : !strcmp(actual, expected);
  check(same, what, line);
  if (!same) {
    printf("  expected: %s\n  actual:   %s\n", expected ? expected : "(null)",
           actual ? actual : "(null)");
  }
}

/* A heap copy, as the interface requires for texts it takes over; null stays null. */
static inline char* heap_text(const char* text) {
  char* copy;
  if (text == NULL) {
    return NULL;
  }
  copy = malloc(strlen(text) + 1);
  if (copy == NULL) {
    abort();
  }
  strcpy(copy, text);
  return copy;
}

/* A heap copy of `length` bytes, NUL bytes among them, and a closing NUL. */
static inline char* heap_bytes(const char* bytes, size_t length) {
  char* copy = malloc(length + 1);
  if (copy == NULL) {
    abort();
  }
  memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

/* Prints the closing line; the program's exit status. */
static inline int checks_summary(void) {
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

#endif
