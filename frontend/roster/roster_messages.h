// The message-box templates of the roster tools: titles, texts and answer legends.
#pragma once

class FeMessageBox;

// Fills the roster tools' entries of the box's template table; nothing without a box.
void RosterMessagesSet(FeMessageBox* box);
