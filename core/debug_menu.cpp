/*
 * Builds the tuning pages as two kinds of circular list: the lines of a page ring through its
 * title, and the pages ring through the root. A page has to go through DebugMenu_PageBegin before
 * a line is added, as that call closes its ring and sets its insertion point. A typical builder
 * then makes a zeroed line, stores the pointers its kind uses and hands it to DebugMenu_Append.
 * Labels are copied, but bound variables are kept by address, so they must outlive the pages.
 */
#include "core/debug_menu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/engine_memory.h"

DebugMenuRoot g_DebugMenuRoot;

namespace {

// Copies at most 149 characters into the cleared 500-byte label, so the text is ended by a zero
// however long it is; a null text gives an empty label.
void CopyLabel(DebugMenuItem* line, const char* text) {
    std::memset(line->label, 0, sizeof(line->label));
    if (text != nullptr) {
        size_t n = strnlen(text, DebugMenuItem::kLabelMax);
        std::memcpy(line->label, text, n);
    }
}

// Lines and pages come from the engine's memory and are never freed.
DebugMenuItem* NewLine(const char* label, int kind) {
    void* mem = EngineMemAlloc(sizeof(DebugMenuItem));
    if (mem == nullptr) return nullptr;
    DebugMenuItem* line = new (mem) DebugMenuItem{};
    CopyLabel(line, label);
    line->kind = kind;
    return line;
}

// Takes the null that NewLine returns when memory runs out, so that line is left out and the page
// stays intact.
void AddLine(DebugMenu* page, DebugMenuItem* line) {
    if (line != nullptr) DebugMenu_Append(page, line);
}

}  // namespace

void DebugMenu_PageBegin(DebugMenu* page, const char* title) {
    DebugMenuItem* t = &page->title;
    CopyLabel(t, title);
    t->kind = kDebugMenuLabel;
    std::strcpy(t->separator, "\n");
    // An empty page is a ring of one: the title is its own neighbour and the insertion point. The
    // label added below needs this in place, because DebugMenu_Append follows insert->next.
    t->next = t->prev = t;
    page->insert = t;
    page->sameLineCount = 0;
    page->windowSize = 13;
    page->word1 = 1;
    DebugMenu_AddLabel(page, "=========================================");
}

void DebugMenu_CreateRoot(DebugMenuRoot* root, const char* title) {
    DebugMenu_PageBegin(root, title);
    root->next = root->prev = root;
    root->lastPage = root;
    root->isRoot = 1;
    root->rootWords[0] = 0;
    root->rootWords[1] = 1;
    root->rootWords[2] = 0;
    root->rootWords[3] = 1;
}

DebugMenu* DebugMenu_AddSubMenu(DebugMenu* parent, const char* title) {
    // Only the root knows its last page, so only the root can link a new page in.
    if (parent == nullptr || !parent->isRoot) {
        std::printf("DebugMenu_AddSubMenu() - \"%s\" needs the root page as its parent\n", title != nullptr ? title : "");
        return nullptr;
    }
    DebugMenuRoot* root = static_cast<DebugMenuRoot*>(parent);
    void* mem = EngineMemAlloc(sizeof(DebugMenu));
    if (mem == nullptr) return nullptr;
    // The zeroed isRoot is what gets this page refused as a parent later.
    DebugMenu* page = new (mem) DebugMenu{};
    DebugMenu_PageBegin(page, title);
    // The parent's line carries the same text as the new page's title, which is how
    // DebugMenu::PageFind matches a line to its page.
    DebugMenu_AddLabel(parent, title);

    DebugMenu* after = root->lastPage;
    // The new page goes between the last page and the root. With root and A in the ring, adding B
    // gives root, A, B and back to root; after->next must be read before it is overwritten.
    page->next = after->next;
    page->prev = after;
    after->next->prev = page;
    after->next = page;
    root->lastPage = page;
    return page;
}

void DebugMenu_Append(DebugMenu* page, DebugMenuItem* line) {
    if (page == nullptr || line == nullptr) return;
    DebugMenuItem* at = page->insert;
    line->next = at->next;
    line->prev = at;
    at->next->prev = line;
    at->next = line;
    page->insert = line;
    page->title.prev = line;
    // The count drops by one per line: set to 2, it gives the next two lines " ; " and the third a
    // line break.
    if (page->sameLineCount > 0) {
        std::strcpy(line->separator, " ; ");
        page->sameLineCount--;
    } else {
        std::strcpy(line->separator, "\n");
        page->sameLineCount = 0;
    }
}

void DebugMenu_AddLabel(DebugMenu* page, const char* text) {
    if (page == nullptr) return;
    AddLine(page, NewLine(text, kDebugMenuLabel));
}

void DebugMenu_AddToggle(DebugMenu* page, const char* label, void* flag) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuToggle);
    if (line != nullptr) line->flag = flag;
    AddLine(page, line);
}

void DebugMenu_AddInt(DebugMenu* page, const char* label, int* value, int mask) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuInt);
    if (line != nullptr) {
        line->intValue = value;
        line->value = mask;
    }
    AddLine(page, line);
}

void DebugMenu_AddIntLimited(DebugMenu* page, const char* label, int* value, int limit, DebugMenuCallback callback,
                             void* user) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuIntLimited);
    if (line != nullptr) {
        line->limitedValue = value;
        line->intStep = limit;
        line->callback = callback;
        line->user = user;
    }
    AddLine(page, line);
}

void DebugMenu_AddIntStep(DebugMenu* page, const char* label, int* value, int step, DebugMenuCallback callback,
                          void* user) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuIntStep);
    if (line != nullptr) {
        line->stepValue = value;
        line->intStep = step;
        line->callback = callback;
        line->user = user;
    }
    AddLine(page, line);
}

void DebugMenu_AddFloat(DebugMenu* page, const char* label, float* value, DebugMenuCallback callback, void* user,
                        float step) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuFloat);
    if (line != nullptr) {
        line->floatValue = value;
        line->floatStep = step;
        line->callback = callback;
        line->user = user;
    }
    AddLine(page, line);
}

void DebugMenu_AddAction(DebugMenu* page, const char* label, DebugMenuCallback callback, void* user) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuAction);
    if (line != nullptr) {
        line->callback = callback;
        line->user = user;
    }
    AddLine(page, line);
}

void DebugMenu_AddChoice(DebugMenu* page, const char* label, const char* choices, int* index,
                         DebugMenuCallback callback, void* user) {
    if (page == nullptr) return;
    DebugMenuItem* line = NewLine(label, kDebugMenuChoice);
    if (line == nullptr) return;
    line->stepValue = index;
    line->callback = callback;
    line->user = user;
    line->choices.Set(choices);
    int n = line->choices.SeparatorCount();
    if (index != nullptr) {
        // The upper bound comes first, then the lower: with n at 3 an index of 5 becomes 2, and
        // with n at 0 an index of 5 becomes -1 and then 0. The caller's own variable is changed.
        if (*index > n - 1) *index = n - 1;
        if (*index < 0) *index = 0;
        line->choiceText.Set(line->choices.SubString(*index));
    }
    AddLine(page, line);
}

void DebugMenu_AddVector(DebugMenu* page, const char* label, float* xyz, DebugMenuCallback callback, void* user,
                         float step) {
    if (page == nullptr || xyz == nullptr) return;
    static const char* const kFormats[3] = {"%s x: ", "%s y: ", "%s z: "};
    // One float line per component, all sharing the callback, user and step. The local text may go
    // out of scope because the line copies it.
    for (int i = 0; i < 3; ++i) {
        char text[DebugMenuItem::kLabelBytes];
        std::snprintf(text, sizeof(text), kFormats[i], label != nullptr ? label : "");
        DebugMenu_AddFloat(page, text, &xyz[i], callback, user, step);
    }
}

// Callers' arguments are still evaluated, though nothing is formatted.
void DebugPrintf(const char*, ...) {}

void EmptyStub(const char*, ...) {}
