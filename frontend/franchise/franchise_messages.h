// The message boxes of the draft, franchise and realignment screens: their titles, texts and
// button legends.
#pragma once

class FeMessageBox;

void FranchiseMessagesSet(FeMessageBox* box);
