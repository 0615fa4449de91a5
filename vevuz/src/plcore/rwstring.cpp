/*
 * Fills the engine record's string table with bounded copy and append functions, ASCII case
 * functions and thin wrappers over the C library. The engine record must exist before the table is
 * opened or fetched. Copying and appending all end in RwStringCopyN, which holds the capacity and
 * termination rules.
 */
#include "vevuz/src/plcore/rwstring.h"

#include <cstdio>
#include <cstring>

#include "vevuz/src/plcore/baengine.h"

namespace {

// Returns vsnprintf's result: the full length the text needed, which can exceed what fitted, or a
// negative value on failure.
int Format(char* buffer, size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, capacity, format, args);
  va_end(args);
  return n;
}

int FormatList(char* buffer, size_t capacity, const char* format, va_list args) {
  return std::vsnprintf(buffer, capacity, format, args);
}

// The C++ library overloads strrchr, strchr and strstr, so these wrappers give each table slot one
// exact signature.
const char* FindLast(const char* text, int c) { return std::strrchr(text, c); }
const char* Find(const char* text, int c) { return std::strchr(text, c); }
const char* FindText(const char* text, const char* what) { return std::strstr(text, what); }
int Compare(const char* a, const char* b) { return std::strcmp(a, b); }
size_t Length(const char* text) { return std::strlen(text); }
// strtok keeps its position between calls and writes terminators into text, so two texts cannot be
// split in turns.
char* Token(char* text, const char* separators) { return std::strtok(text, separators); }

int Scan(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsscanf(text, format, args);
  va_end(args);
  return n;
}

int Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

bool RwStringFunctionsOpen() {
  // The initialiser is positional: its order must match the members of StringFunctions.
  RwEngineInstance->stringFunctions =
      StringFunctions{Format,       FormatList,          RwStringCopy, RwStringCopyN,   RwStringAppend, RwStringAppendN,
                      FindLast,     Find,                FindText,     Compare,         RwStringCompareNoCase,
                      Length,       RwStringUpper,       RwStringLower, Token,          Scan};
  return true;
}

void RwStringFunctionsClose() {}

StringFunctions* RwStringFunctionsGet() { return &RwEngineInstance->stringFunctions; }

char* RwStringCopyN(char* dest, size_t capacity, const char* src, size_t n) {
  if (!dest || capacity == 0) return dest;
  size_t i = 0;
  if (src) {
    // One byte is kept for the terminator, so capacity 4 turns "hello" into "hel". Testing n
    // before src[i] means src needs no terminator within its first n bytes. A null src gives an
    // empty text.
    for (; i + 1 < capacity && i < n && src[i]; ++i) dest[i] = src[i];
  }
  dest[i] = 0;
  return dest;
}

char* RwStringCopy(char* dest, size_t capacity, const char* src) {
  return RwStringCopyN(dest, capacity, src, SIZE_MAX);
}

char* RwStringAppendN(char* dest, size_t capacity, const char* src, size_t n) {
  if (!dest || capacity == 0) return dest;
  size_t used = strnlen(dest, capacity);
  if (used == capacity) {  // not terminated within its capacity: terminate, append nothing
    dest[capacity - 1] = 0;
    return dest;
  }
  // With capacity 8 and "abc" in dest, 5 bytes remain: at most 4 characters and the terminator.
  RwStringCopyN(dest + used, capacity - used, src, n);
  return dest;
}

char* RwStringAppend(char* dest, size_t capacity, const char* src) {
  return RwStringAppendN(dest, capacity, src, SIZE_MAX);
}

int RwStringCompareNoCase(const char* a, const char* b) {
  // A null text equals only a null text.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  for (;; ++a, ++b) {
    // Going through unsigned char makes bytes above 127 sort after ASCII.
    int ca = Fold(static_cast<unsigned char>(*a));
    int cb = Fold(static_cast<unsigned char>(*b));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

char* RwStringUpper(char* text) {
  if (!text) return nullptr;
  for (char* p = text; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = char(*p - ('a' - 'A'));
  }
  return text;
}

char* RwStringLower(char* text) {
  if (!text) return nullptr;
  for (char* p = text; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = char(*p + ('a' - 'A'));
  }
  return text;
}
