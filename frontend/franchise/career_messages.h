// The texts of the career and spring-training messages: the confirmations before a mode is
// erased, the spring's goal, and the coach's words and the points after a rookie's game.
#pragma once

class FeMessageBox;

void CareerMessagesSet(FeMessageBox* box);
