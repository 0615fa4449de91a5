// Tuning pages: a root menu ("WIDGET EDITOR") holding one page per area, each page a
// ring of lines bound to live variables. The match program builds the pages at start-up;
// the lines keep pointers, steps, limits and callbacks for a tuning screen to use.
#pragma once

#include "core/t_string.h"

using DebugMenuCallback = void (*)(void* user);

enum DebugMenuKind {
    kDebugMenuLabel = 0,
    kDebugMenuToggle = 1,
    kDebugMenuInt = 2,
    kDebugMenuIntLimited = 3,
    kDebugMenuIntStep = 4,
    kDebugMenuFloat = 5,
    kDebugMenuAction = 6,
    kDebugMenuChoice = 7,
};

// One line of a page.
struct DebugMenuItem {
    static constexpr int kLabelBytes = 500;
    static constexpr int kLabelMax = 149;

    char label[kLabelBytes];
    int* intValue;      // kind 2
    void* flag;         // kind 1: a byte or word flag
    int* limitedValue;  // kind 3
    int* stepValue;     // kind 4; the choice index of kind 7
    float* floatValue;  // kind 5
    void* user;                  // kinds 3 to 7
    DebugMenuCallback callback;  // kinds 3 to 7
    t_string choices;     // kind 7
    t_string choiceText;  // kind 7: the text of the current choice
    int kind;
    int intStep;    // limit (kind 3) or step (kind 4)
    float floatStep;  // kind 5
    int value;      // kind 2
    int cleared;
    DebugMenuItem* next;
    DebugMenuItem* prev;
    char separator[32];  // "\n" (new line) or " ; " (same line), copied in by the builders
};

struct DebugMenuRoot;

// One page. The title line closes the ring of lines: its next is the first line after
// the title, its previous the last line.
struct DebugMenu {
    DebugMenuItem title;
    DebugMenuItem* insert;  // the line added last
    DebugMenu* next;
    DebugMenu* prev;
    int word0;          // 0
    int windowSize;  // 13: a word of the page record nothing reads
    int sameLineCount;  // further lines to put on the current display line
    int word1;  // 1: a word of the page record nothing reads
    int isRoot;  // only the root may take sub-pages
    DebugMenuItem* current = nullptr;  // the runtime's current line; none: the title

    // The runtime of the pages (debug_menu_runtime.cpp), which LONGHIT and the front end
    // run once a frame on controller record `pad`. `modelFrameTime` is the time the
    // player models were last stepped by; it paces the repeated steps.
    static void Update(DebugMenuRoot* root, int pad, float modelFrameTime);
    // Moves the current line and changes its variable by the held buttons.
    static void PageInput(DebugMenu* page, unsigned held);
    // The page after `first` (or `first` itself) whose title is the line's label.
    static DebugMenu* PageFind(DebugMenu* first, const DebugMenuItem* line);
};

struct DebugMenuRoot : DebugMenu {
    DebugMenu* lastPage;
    int rootWords[4];  // 0, 1, 0, 1: words of the root record nothing reads
    int visible = 0;   // Select shows and hides the pages
    int active = 0;    // 0 until the runtime's first update
    DebugMenu* currentPage = nullptr;
};

inline constexpr const char* kDebugMenuRootTitle = "WIDGET EDITOR";

// The root of the tuning pages; start-up gives it its title.
extern DebugMenuRoot g_DebugMenuRoot;

void DebugMenu_CreateRoot(DebugMenuRoot* root, const char* title);
// A new page under the root; null (with a message) when the parent is not a root page.
DebugMenu* DebugMenu_AddSubMenu(DebugMenu* parent, const char* title);
void DebugMenu_PageBegin(DebugMenu* page, const char* title);
void DebugMenu_AddLabel(DebugMenu* page, const char* text);
void DebugMenu_AddToggle(DebugMenu* page, const char* label, void* flag);
void DebugMenu_AddInt(DebugMenu* page, const char* label, int* value, int mask);
// A builder of the shared set; no page of this program takes a limited integer.
void DebugMenu_AddIntLimited(DebugMenu* page, const char* label, int* value, int limit, DebugMenuCallback callback,
                             void* user);
void DebugMenu_AddIntStep(DebugMenu* page, const char* label, int* value, int step, DebugMenuCallback callback,
                          void* user);
void DebugMenu_AddFloat(DebugMenu* page, const char* label, float* value, DebugMenuCallback callback, void* user,
                        float step);
void DebugMenu_AddAction(DebugMenu* page, const char* label, DebugMenuCallback callback, void* user);
void DebugMenu_AddChoice(DebugMenu* page, const char* label, const char* choices, int* index,
                         DebugMenuCallback callback, void* user);
void DebugMenu_AddVector(DebugMenu* page, const char* label, float* xyz, DebugMenuCallback callback, void* user,
                         float step);
void DebugMenu_Append(DebugMenu* page, DebugMenuItem* line);

// Formats the page's lines, from the window around its current line to its last line,
// and hands each to the debug text output.
void DisplayBank(DebugMenu* page);
// Where the runtime's lines go (none: nowhere, as the debug text output prints nothing).
extern void (*g_DebugMenuLineSink)(const char* line);

// Debug text outputs: they print nothing in this program.
void DebugPrintf(const char* format, ...);
// The second of them; nothing in this program calls it.
void EmptyStub(const char* format, ...);
