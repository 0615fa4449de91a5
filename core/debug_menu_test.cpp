#include "core/debug_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Labels(const DebugMenu* page) {
    std::vector<std::string> out;
    for (const DebugMenuItem* l = page->title.next; l != &page->title; l = l->next) out.push_back(l->label);
    return out;
}

void Changed(void*) {}

TEST(DebugMenu, RootPagesAndTheirLines) {
    // Static, as the program's root is: its pages and lines stay reachable from it.
    static DebugMenuRoot root{};
    DebugMenu_CreateRoot(&root, kDebugMenuRootTitle);
    EXPECT_STREQ(root.title.label, "WIDGET EDITOR");
    EXPECT_EQ(root.next, &root);
    EXPECT_EQ(root.lastPage, &root);
    EXPECT_EQ(root.windowSize, 13);

    float speed = 0.03f;
    int slow = 0, lod = 1, choice = 9;
    float light[3] = {0, 0, 0};
    DebugMenu* game = DebugMenu_AddSubMenu(&root, "Game");
    DebugMenu* audio = DebugMenu_AddSubMenu(&root, "Audio");
    ASSERT_NE(game, nullptr);
    DebugMenu_AddFloat(game, "SlowmotionSpeed", &speed, Changed, nullptr, 0.001f);
    DebugMenu_AddToggle(game, "SlowMotion ", &slow);
    DebugMenu_AddIntStep(game, "Player LOD ", &lod, 1, Changed, &lod);
    DebugMenu_AddVector(game, "Light", light, Changed, nullptr, 1.0f);
    DebugMenu_AddChoice(game, "Mood", "|A|B|C", &choice, nullptr, nullptr);
    DebugMenu_AddAction(game, "Go", Changed, nullptr);
    DebugMenu_AddLabel(game, std::string(300, 'L').c_str());

    // Pages ring from the root in the order added.
    EXPECT_EQ(root.next, game);
    EXPECT_EQ(game->next, audio);
    EXPECT_EQ(audio->next, &root);
    EXPECT_EQ(root.prev, audio);
    EXPECT_EQ(root.lastPage, audio);
    EXPECT_EQ(Labels(&root),
              (std::vector<std::string>{"=========================================", "Game", "Audio"}));

    std::vector<std::string> lines = Labels(game);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "=========================================");
    EXPECT_EQ(lines[4], "Light x: ");
    EXPECT_EQ(lines[6], "Light z: ");
    EXPECT_EQ(lines[9].size(), 149u);  // at most 149 characters kept

    // Each line keeps its variable, kind, step and callback.
    struct Case {
        int line;
        int kind;
    } kinds[] = {{1, kDebugMenuFloat}, {2, kDebugMenuToggle}, {3, kDebugMenuIntStep},
                 {5, kDebugMenuFloat}, {7, kDebugMenuChoice}, {8, kDebugMenuAction}, {9, kDebugMenuLabel}};
    std::vector<DebugMenuItem*> items;
    for (DebugMenuItem* l = game->title.next; l != &game->title; l = l->next) items.push_back(l);
    for (const Case& c : kinds) EXPECT_EQ(items[c.line]->kind, c.kind) << c.line;
    EXPECT_EQ(items[1]->floatValue, &speed);
    EXPECT_FLOAT_EQ(items[1]->floatStep, 0.001f);
    EXPECT_EQ(items[2]->flag, &slow);
    EXPECT_EQ(items[3]->stepValue, &lod);
    EXPECT_EQ(items[3]->intStep, 1);
    EXPECT_EQ(items[3]->user, &lod);
    EXPECT_EQ(items[5]->floatValue, &light[1]);
    EXPECT_EQ(choice, 2);  // 9 clamped to the last of three
    EXPECT_STREQ(items[7]->choiceText.Text(), "C");
    EXPECT_EQ(game->title.prev, items[9]);
    EXPECT_EQ(game->insert, items[9]);
    EXPECT_STREQ(items[9]->separator, "\n");
}

TEST(DebugMenu, ChoiceIndexBelowZeroBecomesZero) {
    // Static, as the program's root is: its pages and lines stay reachable from it.
    static DebugMenuRoot root{};
    DebugMenu_CreateRoot(&root, "R");
    int index = -3;
    DebugMenu_AddChoice(&root, "Mood", "| POSITIVE | NEGATIVE", &index, nullptr, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(root.title.prev->choiceText.Text(), " POSITIVE ");
}

TEST(DebugMenu, SameLineCountJoinsLines) {
    // Static, as the program's root is: its pages and lines stay reachable from it.
    static DebugMenuRoot root{};
    DebugMenu_CreateRoot(&root, "R");
    root.sameLineCount = 2;
    DebugMenu_AddLabel(&root, "a");
    DebugMenu_AddLabel(&root, "b");
    DebugMenu_AddLabel(&root, "c");
    DebugMenuItem* c = root.title.prev;
    EXPECT_STREQ(c->separator, "\n");
    EXPECT_STREQ(c->prev->separator, " ; ");
    EXPECT_STREQ(c->prev->prev->separator, " ; ");
    EXPECT_EQ(root.sameLineCount, 0);
}

TEST(DebugMenu, SubPageOnlyUnderTheRoot) {
    // Static, as the program's root is: its pages and lines stay reachable from it.
    static DebugMenuRoot root{};
    DebugMenu_CreateRoot(&root, "R");
    DebugMenu* page = DebugMenu_AddSubMenu(&root, "Game");
    testing::internal::CaptureStdout();
    DebugMenu* nested = DebugMenu_AddSubMenu(page, "Nested");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nested, nullptr);
    EXPECT_EQ(out, "DebugMenu_AddSubMenu() - \"Nested\" needs the root page as its parent\n");
    EXPECT_EQ(root.lastPage, page);
    EXPECT_EQ(Labels(page).size(), 1u);  // nothing added to the page
    DebugMenu_AddLabel(nested, "ignored");  // lines for a refused page go nowhere
}

}  // namespace
