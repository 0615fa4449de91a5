// The game's small owning string, used by the tuning pages' choice lines. Its text comes
// from the engine's memory functions. '|' separates the fields of a choice list.
#pragma once

class t_string {
public:
    t_string() = default;
    ~t_string() { Release(); }
    t_string(const t_string&) = delete;
    t_string& operator=(const t_string&) = delete;

    // Replaces the text with a copy of `text`; nothing for no text.
    void Set(const char* text);
    // Replaces the text with exactly n characters of `text`; no text empties the string.
    void SetRange(const char* text, int n);
    // Frees the text; 1 when something was freed, else 0.
    int Release();
    // Number of '|' characters (0 for an empty string).
    int SeparatorCount() const;
    // Field `index` of the string: the text after the (index + 1)-th '|' up to the next
    // one. The result lives in a pool of 1000 strings used in rotation, so it stays valid
    // for 1000 further calls. Without separators the string's own text comes back.
    const char* SubString(int index) const;
    // 1 when a text is given and the string holds the same characters, as many of them.
    int Equals(const char* other) const;

    const char* Text() const { return text != nullptr ? text : ""; }
    int Length() const { return length; }

    static constexpr int kPoolSize = 1000;
    static constexpr int kFieldMax = 500;

private:
    char* text = nullptr;
    int length = 0;
};
