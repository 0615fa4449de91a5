// The numbers of the match program's events on the event bus (core/event_man.h), one list
// for every subsystem that posts or listens. Each name says what happened; the payload
// words are given where the poster defines them (32-bit words, floats for positions).
#pragma once

#include <cstdint>

enum GameEventId : int {
    EVENT_BATTING_VIEW_CHANGED = 0,       // {0 or 1}
    EVENT_CATCHER_IN_VIEW_CHANGED = 1,    // {new setting}
    EVENT_INTERFACE_SOUND = 2,            // {sound code, 0 none}
    EVENT_FADE_STARTED = 6,               // {ms, start level, target level, kind word}
    EVENT_FADE_STEP = 7,                  // {level, 2}
    EVENT_FADE_ENDED = 8,                 // {target level, 2}
    EVENT_INTRO_MOVIE_START = 9,
    EVENT_INTRO_MOVIE_END = 10,
    EVENT_GAME_START = 11,                // the first half-inning begins
    EVENT_HALF_INNING_START = 12,
    EVENT_LINEUP_SHOWN = 13,
    EVENT_HALF_INNING_BREAK = 14,         // {inning, 1 when the top half comes}
    EVENT_PLAY_OVER = 15,                 // {replay queued}
    EVENT_LINE_SCORE = 16,                // {three due-up player ids}
    EVENT_GAME_OVER = 17,
    EVENT_HIGHLIGHT_START = 19,
    EVENT_PLAYER_OF_THE_GAME = 20,        // {player id}
    EVENT_POSTGAME_REPORT = 21,
    EVENT_PAUSE_OPENED = 22,
    EVENT_PAUSE_CLOSED = 23,              // {0 resume, 1 leaving, 2 restart chosen}
    EVENT_BATTER_UP = 24,                 // {home batting, batting-order place, 0}
    EVENT_BATTER_IN_BOX = 25,             // {batting side}
    EVENT_BATTER_PRACTICE_SWINGS = 26,
    EVENT_BATTER_STANCE = 27,
    EVENT_STRIKEOUT = 28,                 // {36, batter id}
    EVENT_WALK = 29,                      // {37, batter id}
    EVENT_HIT_BY_PITCH = 30,              // {crossing point x, y, z}
    EVENT_HARD_HIT_BY_PITCH = 31,
    EVENT_PITCHER_WORN_OUT = 32,
    EVENT_SWING = 33,
    EVENT_BUNT_SQUARE = 34,
    EVENT_BUNT_PULL_BACK = 35,
    EVENT_BALL_IN_PLAY = 36,              // {ball x, y, z, ball model position, launch x, y, z, 0}
    EVENT_LANDING_ANNOUNCED = 37,
    EVENT_RUN_SCORED = 39,                // {4, runner slot}
    EVENT_RUNNER_SLIDE = 40,
    EVENT_RUNNER_RUN_THROUGH = 41,
    EVENT_RUNNER_TAGGED = 42,
    EVENT_TAG_PLAY = 43,
    EVENT_STEAL_START = 44,
    EVENT_RUNNER_ROUND = 45,
    EVENT_RUNNER_CELEBRATE = 46,
    EVENT_NEW_PITCH = 47,                 // {1 when the delivery is from the stretch}
    EVENT_PITCH_SELECTED = 48,            // {pitch kind, pitch slot}
    EVENT_PITCH_THROWN = 49,              // {pitch word}
    EVENT_PITCH_RELEASE = 50,             // {speed mph}
    EVENT_PICKOFF = 51,
    EVENT_PITCH_RESULT = 52,              // PitchResultEvent
    EVENT_STEAL_THROW = 54,
    EVENT_CATCHER_THROW = 55,             // {base}
    EVENT_BALL_LOOSE = 56,
    EVENT_FIELDER_THROW = 57,
    EVENT_THROW_START = 58,
    EVENT_THROW_RELEASE = 59,
    EVENT_CATCH = 60,
    EVENT_FLY_CAUGHT = 61,
    EVENT_FIELD_START = 62,
    EVENT_CATCH_START = 63,
    EVENT_PRIMARY_FIELDER_CHANGED = 65,
    EVENT_HOME_RUN = 66,
    EVENT_GROUND_RULE_DOUBLE = 67,
    EVENT_BALL_LEFT_PARK = 68,            // {home run, ground-rule double, foul}
    EVENT_BALL_CONTACT = 69,              // {x, y, z, speed, surface, kind}
    EVENT_CAMERA_IDLE = 77,
    EVENT_DEAD_BALL_WARN = 78,
    EVENT_SUBSTITUTION = 79,              // {home, old id, slot, new id, unannounced, forced}
    EVENT_INFIELD_FLY = 84,
    EVENT_ANIM_TAG = 85,
    EVENT_CROWD_REACTION = 86,            // {type, intensity, 1}
    EVENT_BASE_CALL = 95,
    EVENT_REPLAY_START = 96,
    EVENT_REPLAY_END = 97,
    EVENT_REPLAY_VIEWER_START = 98,
    EVENT_REPLAY_VIEWER_END = 99,
    EVENT_POWER_SWING = 100,
    EVENT_DEAD_BALL_END = 101,
    EVENT_OUT = 102,                      // {outs after, slot put out}
    EVENT_STAT_BATTING = 103,             // {batting counter id, player id}
    EVENT_STAT_PITCHING = 104,            // {pitching counter id, player id}
    EVENT_STAT_FIELDING = 105,            // {fielding counter id, player id}
    EVENT_STAT_STEAL = 106,               // {0 safe or 1 out, runner id}
    EVENT_FIREWORKS = 108,                // {kind, x, y, z}
    EVENT_FIREWORKS_START = 109,          // the firework bank is wanted: a home-team home run's show
    EVENT_HOME_RUN_SHOT_OVER = 110,
    EVENT_HOME_RUN_SHOW = 111,
    EVENT_FIREWORKS_STOP = 112,
    EVENT_BODIES_SUBSTITUTED = 113,       // {1, no substitution pending}
};

// Event 52, the pitch has reached the catcher: where the ball is, the ball manager's pitch
// value, and 1 when the pitch was a strike (0 a ball).
struct PitchResultEvent {
    float ball[4];
    int32_t strike;
};
