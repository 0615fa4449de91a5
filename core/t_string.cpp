/*
 * Implements an owning, null-terminated string whose buffer comes from the engine's allocator,
 * plus the lookup of fields separated by '|'. Set measures its input and hands it to SetRange,
 * which builds the new copy before releasing the old buffer. SubString copies a field into the
 * next string of a shared rotating pool, so callers receive a pointer they do not free.
 */
#include "core/t_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/engine_memory.h"

namespace {

t_string* s_pool;  // made on first use, released at exit
int s_poolNext;

void ReleasePool() {
    if (s_pool == nullptr) return;
    for (int i = 0; i < t_string::kPoolSize; ++i) s_pool[i].Release();
    delete[] s_pool;
    s_pool = nullptr;
}

t_string* NextPoolSlot() {
    if (s_pool == nullptr) {
        s_pool = new t_string[t_string::kPoolSize];
        s_poolNext = 0;
        std::atexit(ReleasePool);
    }
    t_string* slot = &s_pool[s_poolNext];
    // Wraps from 999 to 0, so the oldest result is the next one overwritten.
    s_poolNext = (s_poolNext + 1) % t_string::kPoolSize;
    return slot;
}

}  // namespace

void t_string::Set(const char* src) {
    if (src == nullptr) return;
    SetRange(src, static_cast<int>(std::strlen(src)));
}

void t_string::SetRange(const char* src, int n) {
    if (src == nullptr) {
        Release();
        return;
    }
    if (n < 0) n = 0;
    // Copy first: the source may be this string's own text.
    char* copy = static_cast<char*>(EngineMemAlloc(static_cast<unsigned>(n) + 1));
    // A failed allocation leaves the previous text and length in place.
    if (copy == nullptr) return;
    std::memcpy(copy, src, static_cast<size_t>(n));
    copy[n] = '\0';
    Release();
    text = copy;
    length = n;
}

int t_string::Release() {
    if (text == nullptr) return 0;
    EngineMemFree(text);
    // Forget the text too: a released string must not hand out freed memory.
    text = nullptr;
    int hadText = length != 0;
    length = 0;
    return hadText;
}

int t_string::Equals(const char* other) const {
    if (!other) return 0;
    const int n = static_cast<int>(std::strlen(other));
    // The length test comes first so memcmp stays inside both texts; n == 0 skips it because an
    // empty string may hold a null text.
    return length == n && (n == 0 || std::memcmp(text, other, static_cast<size_t>(n)) == 0) ? 1 : 0;
}

int t_string::SeparatorCount() const {
    int n = 0;
    for (int i = 0; i < length; ++i) n += text[i] == '|';
    return n;
}

const char* t_string::SubString(int index) const {
    int separators = SeparatorCount();
    // These cases return the string's own buffer, not a pool copy, so the pointer lasts only until
    // this string changes.
    if (separators == 0 || index < 0 || length < 2) return Text();
    if (index > separators - 1) index = separators - 1;

    // Field k starts after the (k + 1)-th separator and ends before the (k + 2)-th one.
    int start = 0;
    int end = length - 1;
    int seen = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] != '|') continue;
        ++seen;
        if (seen == index + 1) start = i + 1;
        if (seen == index + 2) {
            end = i - 1;
            break;
        }
    }
    // For "lead|a||b" and index 1, start is 7 and end is 6, so the range is 0 and the field is
    // empty.
    int range = end - start + 1;
    t_string* slot = NextPoolSlot();
    if (range >= 0 && range < kFieldMax) {
        slot->SetRange(text + start, range);
    } else {
        char message[kFieldMax + 1];
        std::snprintf(message, sizeof(message),
                      "t_string::SubString() - NOT PARSED CORRECTLY Range %i ParseStart %i ParseEnd %i\n", range, start,
                      end);
        slot->Set(message);
    }
    return slot->Text();
}
