#include "core/mem_usage.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/heap.h"
#include "core/mem_usage_sources.h"
#include "platform/halt.h"
#include "platform/debug_log.h"

namespace {

MemUsage::Node* s_root;
MemUsage::Node* s_current;
int s_depth;
MemUsage::Node* s_stack[MemUsage::kStackSlots];
int s_heapStart;  // 0: scopes are off
float s_lastOpen;
float s_firstOpen;

// Every node ever made, so a second Init (only tests do that) can give them back.
struct Made {
    MemUsage::Node node;
    Made* older;
};
Made* s_made;

// Nodes and labels come from the program's heap, like everything else start-up takes: a
// scope's own node counts in the scope around it.
MemUsage::Node* MakeNode(const char* label) {
    size_t n = std::strlen(label);
    void* block = Heap::Allocate(sizeof(Made) + n + 1);
    if (block == nullptr) plat::Halt("MemUsage: no heap left for the scope \"%s\"\n", label);
    Made* m = new (block) Made{};
    m->older = s_made;
    s_made = m;
    m->node.label = reinterpret_cast<char*>(m + 1);
    std::memcpy(m->node.label, label, n + 1);
    return &m->node;
}

void FreeAllNodes() {
    while (s_made != nullptr) {
        Made* m = s_made;
        s_made = m->older;
        Heap::Release(m);
    }
}

void Indent(int depth) {
    for (int i = 0; i < depth; ++i) plat::DebugPrint("  ");
}

void PrintNode(const MemUsage::Node* node, int depth, int* sum) {
    Indent(depth);
    plat::DebugPrint("%s  total usage : %d  bytes\tTime: %f\n", node->label, node->bytes, static_cast<double>(node->time));
    *sum += node->bytes;
    if (node->child == nullptr) return;
    Indent(depth);
    plat::DebugPrint(">\n");
    int childSum = 0;
    for (const MemUsage::Node* c = node->child; c != nullptr; c = c->next) PrintNode(c, depth + 1, &childSum);
    Indent(depth + 1);
    plat::DebugPrint("(Sum : %d . Unaccounted: %d.)\n", childSum, node->bytes - childSum);
    Indent(depth);
    plat::DebugPrint("<\n");
}

}  // namespace

void MemUsage::Init() {
    FreeAllNodes();
    s_root = s_current = nullptr;
    s_depth = 0;
    for (Node*& slot : s_stack) slot = nullptr;
    // The console took a 4-byte block and gave it back to learn where the heap starts;
    // here the heap starts where the program image and static data end.
    void* probe = Heap::Allocate(4);
    s_heapStart = probe != nullptr ? MemUsageHeapStart() : 0;
    Heap::Release(probe);
    s_lastOpen = s_firstOpen = 0.0f;
}

int MemUsage::Push(const char* label) {
    if (s_heapStart == 0) return 0;
    Node* node = MakeNode(label);
    node->bytes = MemUsageHeapFree();
    float now = MemUsageSeconds();
    if (s_root == nullptr) {
        s_lastOpen = s_firstOpen = now;
        s_root = s_current = node;
        s_stack[0] = node;
        s_depth = 0;
        return 1;
    }
    node->time = now - s_lastOpen;
    s_lastOpen = now;
    // After a stack error there is no current scope; the step is then counted under the
    // root rather than lost or attached to nothing.
    // Slot 0 keeps whatever it holds: the open root, or nothing once the root closed.
    Node* parent = s_current != nullptr ? s_current : s_root;
    if (s_current == nullptr) {
        s_depth = 0;
        for (int i = 1; i < kStackSlots; ++i) s_stack[i] = nullptr;
    }
    Node** link = &parent->child;
    while (*link != nullptr) link = &(*link)->next;
    *link = node;
    PushStack(node);
    return 1;
}

void MemUsage::Pop() {
    if (s_heapStart == 0) return;
    if (s_current == nullptr) {
        std::printf("MemUsage::Pop() Stack error! s_pCurrent = NULL\n");
        return;
    }
    s_current->bytes = s_current->bytes - MemUsageHeapFree();
    PopStack();
}

void MemUsage::PushStack(Node* node) {
    if (s_depth < kMaxDepth) {
        s_depth++;
        s_stack[s_depth] = node;
        s_current = node;
    } else {
        std::printf("MemUsage::PushStack() ERROR!\n");
        s_current = nullptr;
    }
}

void MemUsage::PopStack() {
    if (s_current == nullptr) {
        std::printf("MemUsage::PopStack() ERROR!\n");
        return;
    }
    s_stack[s_depth] = nullptr;
    if (s_depth == 0) {
        s_current = nullptr;  // the root closed
        return;
    }
    s_depth--;
    s_current = s_stack[s_depth];
}

void MemUsage::Report() {
    if (s_heapStart == 0 || s_root == nullptr) return;
    if (s_depth == 0 && s_current == s_root) Pop();
    plat::DebugPrint("\n\n________________________ Memory Usage Report __________________\n");
    plat::DebugPrint("Total Memory Usage: %d  bytes out of %d KV2 memory (%d bytes code/static BSS)  \n",
                s_heapStart + s_root->bytes, kConsoleMemory, s_heapStart);
    int sum = 0;
    PrintNode(s_root, 0, &sum);
    plat::DebugPrint("Total Time Usage: %f  seconds  \n", static_cast<double>(MemUsageSeconds() - s_firstOpen));
    plat::DebugPrint("_______________________________________________________________\n\n\n");
}

MemUsage::Node* MemUsage::Root() { return s_root; }
MemUsage::Node* MemUsage::Current() { return s_current; }
int MemUsage::Depth() { return s_depth; }
