// The team-select screens and the season and playoffs menus that other screens preset a
// mode or kind on before they lead there.
#pragma once

#include "frontend/shell/fe_base_screen.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/player1_screen.h"
#include "frontend/teamsel/player2_screen.h"
#include "frontend/teamsel/season_menus.h"
