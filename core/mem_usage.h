// Memory-usage scopes: every named start-up step opens a scope that records how much
// heap it took and how long the program ran since the previous scope opened. At the end
// of start-up the scopes are printed as an indented tree, the "Memory Usage Report", with the
// debug lines (platform/debug_log.h).
#pragma once

class MemUsage {
public:
    static constexpr int kStackSlots = 32;
    static constexpr int kMaxDepth = 30;
    static constexpr int kConsoleMemory = 33554432;

    // One scope. Made once and kept until the program ends.
    struct Node {
        Node* next;   // next sibling
        Node* child;  // first child
        char* label;  // own copy of the text
        float time;   // seconds since the previous scope opened
        int bytes;    // while open: free heap at opening; once closed: heap consumed
    };

    static void Init();
    // Opens a scope; 1, or 0 when scopes are off.
    static int Push(const char* label);
    static void Pop();
    static void PushStack(Node* node);
    static void PopStack();
    static void Report();

    // Views for tests and diagnostics.
    static Node* Root();
    static Node* Current();
    static int Depth();
};

// A scope open for the life of the object.
class MemUsageScope {
public:
    explicit MemUsageScope(const char* label) { MemUsage::Push(label); }
    ~MemUsageScope() { MemUsage::Pop(); }
    MemUsageScope(const MemUsageScope&) = delete;
    MemUsageScope& operator=(const MemUsageScope&) = delete;
};
