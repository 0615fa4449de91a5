// The engine's string-function table. Every function that writes a text takes the
// destination's capacity and always terminates it.
#pragma once

#include <cstdarg>

#include "vevuz/src/plcore/batype.h"

struct StringFunctions {
  int (*format)(char* buffer, size_t capacity, const char* format, ...);
  int (*formatList)(char* buffer, size_t capacity, const char* format, va_list args);
  char* (*copy)(char* dest, size_t capacity, const char* src);
  char* (*copyN)(char* dest, size_t capacity, const char* src, size_t n);
  char* (*append)(char* dest, size_t capacity, const char* src);
  char* (*appendN)(char* dest, size_t capacity, const char* src, size_t n);
  const char* (*findLast)(const char* text, int c);
  const char* (*find)(const char* text, int c);
  const char* (*findText)(const char* text, const char* what);
  int (*compare)(const char* a, const char* b);
  int (*compareNoCase)(const char* a, const char* b);
  size_t (*length)(const char* text);
  char* (*upper)(char* text);
  char* (*lower)(char* text);
  char* (*token)(char* text, const char* separators);
  int (*scan)(const char* text, const char* format, ...);
};

bool RwStringFunctionsOpen();
void RwStringFunctionsClose();
StringFunctions* RwStringFunctionsGet();

// Bounded copies: at most capacity - 1 bytes, always terminated (nothing for capacity 0).
char* RwStringCopy(char* dest, size_t capacity, const char* src);
char* RwStringCopyN(char* dest, size_t capacity, const char* src, size_t n);
char* RwStringAppend(char* dest, size_t capacity, const char* src);
char* RwStringAppendN(char* dest, size_t capacity, const char* src, size_t n);
// Case-folded compare; a null text equals only a null text and sorts first.
int RwStringCompareNoCase(const char* a, const char* b);
char* RwStringUpper(char* text);
char* RwStringLower(char* text);
