#include "frontend/shell/frontend.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/file.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/system.h"
#include "core/timer.h"
#include "frontend/card/save_files.h"
#include "frontend/roster/card_renderer.h"
#include "frontend/roster/idle_decoration.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/settings_defaults.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/simulate.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_audio.h"
#include "frontend/shell/fe_draw_engine.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/league_files.h"
#include "frontend/shell/lineup_field_diagram.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_movie.h"
#include "frontend/shell/fe_picture_file.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/mem_card_check.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/shell/po_select_art.h"
#include "frontend/shell/user_records.h"
#include "models/replay.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "platform/gpu/gs.h"
#include "platform/hand_over.h"
#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/memcard.h"
#include "platform/pad.h"
#include "platform/program_change.h"
#include "platform/settings.h"
#include "src/Audio/sound_man.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "platform/debug_log.h"

uint8_t* g_saveIcon = nullptr;

namespace {

constexpr int kMaxProgress = 40;
float s_progress[kMaxProgress];
int s_progressCount = 0;
const char* s_failedStep = "";
int s_cold = 1;  // the start as Init made it
uint32_t s_framesRun = 0;
LowMemBlockDesc* s_desc = nullptr;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFadeColour = 10;

void Progress(float fraction) {
  if (s_progressCount < kMaxProgress) s_progress[s_progressCount++] = fraction;
  LoadProgressSet(fraction);
}

// The card check of a cold start: a warning picture and sound 17 for every new state
// of the card until it is acceptable (or confirm is pressed), then sound 6.
// What a warning picture tells the user about the card in the front end's slot.
const char* CardWarningText(const char* picture) {
  if (std::strcmp(picture, "NuNoMem") == 0) return "no memory card is in it";
  if (std::strcmp(picture, "NuPocket") == 0) return "the card in it is a pocket station, not a memory card";
  if (std::strcmp(picture, "NuInvMem") == 0) return "the card in it is not a memory card this console can use";
  if (std::strcmp(picture, "NuLowMem") == 0)
    return "the card in it has too little free space for a save (the card's space is never more than the disk "
           "under the state folder has)";
  return "the card in it cannot be used";
}

// The card check of a cold start: a warning picture and sound 17 for every new state
// of the card until it is acceptable (or confirm is pressed), then sound 6. The console
// waits on the user for as long as it takes; a host run that no press and no card can reach
// any more (its controllers' script has ended, or there is none and no window), or that has
// used its frame limit, would wait for ever: it stops instead, naming the card.
void CardCheck() {
  char picture[16] = {};
  if (MemCardCheck(1, picture) == 0) return;
  FeSystem::PictureShow(picture, g_feDrawEngine->Camera());
  FeSoundPost(17);
  const uint32_t limit = plat::FrameLimit();
  uint32_t frames = 0;
  for (;;) {
    Pad::PollAll();
    System_WaitVBlank(1);
    ++frames;
    const int r = MemCardCheck(0, picture);
    if (r == 0) break;
    if (r == 1) {
      FeSystem::PictureShow(picture, g_feDrawEngine->Camera());
      FeSoundPost(17);
    }
    const bool ended = plat::PadHostInputEnded();
    if (ended || (limit != 0 && frames >= limit)) {
      char why[96];
      if (ended) std::snprintf(why, sizeof why, "no button and no card can come any more");
      else std::snprintf(why, sizeof why, "its frame limit of %u frames was reached", unsigned(limit));
      plat::Halt("KZQP_431 cannot go on: the memory card check of the start waits on the memory card in slot 0-0 "
                 "(%s): %s; %s while it waited\n",
                 plat::McHostSlotFolder(0, 0).c_str(), CardWarningText(picture), why);
    }
  }
  FeSoundPost(6);
}

// A disc file the front end cannot do without, which it cannot read whole or make sense of:
// it names the file and stops, rather than run menus without text over a league without
// players and launch games that cannot be set up.
[[noreturn]] void NeedsFile(const char* path, const char* what) {
  plat::Halt("KZQP_431 cannot start: the disc %s has no usable %s (%s)\n", plat::DiscImagePath().c_str(), path, what);
}

// A league file read whole whose records make no sense (random bytes, a damaged copy).
void Refused(const char* path, const std::string& problem) {
  if (!problem.empty()) NeedsFile(path, ("damaged: " + problem).c_str());
}

bool AllZero(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// A league file the disc does not give whole: the front end's own line, then the stop that
// names it.
[[noreturn]] void LeagueFileMissing(const char* line, const char* path, const char* lacking) {
  std::printf("%s", line);
  NeedsFile(path, lacking);
}

// Players with a name: a player file of zeros (a damaged copy) holds none.
bool PlayersNamed() {
  for (int id = 0; id < kPlayerCount; ++id)
    if (const PlayerRecord* p = LowMem_Player(id); p != nullptr && p->LastName()[0] != '\0') return true;
  return false;
}

void LeagueFilesRead(int cold) {
  RatioTable::Create();
  if (!RatioTable::Load())
    NeedsFile("Frontend\\Stats\\ratios.bin", "missing or cut short: the players' ratings cannot be worked out");
  if (AllZero(RatioTable::Create(), RatioTable::kBytes))
    NeedsFile("Frontend\\Stats\\ratios.bin", "nothing but zeros: the players' ratings cannot be worked out");
  Refused("Frontend\\Stats\\ratios.bin", LeagueFiles::RatiosProblem(RatioTable::Create()));
  if (!TeamTableTemplate::Load())
    NeedsFile("Frontend\\Stats\\rosters.bin", "missing or cut short: the clubs would have no rosters");
  if (AllZero(reinterpret_cast<const uint8_t*>(TeamTableTemplate::Get()), TeamTableTemplate::kBytes))
    NeedsFile("Frontend\\Stats\\rosters.bin", "nothing but zeros: the clubs would have no rosters");
  Refused("Frontend\\Stats\\rosters.bin",
          LeagueFiles::RostersProblem(reinterpret_cast<const uint8_t*>(TeamTableTemplate::Get())));
  // The schedule screen's three schedules, read once a run: the season's days need them
  // from the first frame of a warm start. A missing one has been named above.
  if (SchedScreen_Instance()->SchedulesLoad() != 3)
    NeedsFile("season schedule (Frontend\\Schedule, named above)", "missing or cut short: a season could not be played");
  for (int games : {162, 29, 14}) {
    const char* path = games == 162 ? "Frontend\\Schedule\\162.bin" : games == 29 ? "Frontend\\Schedule\\29.bin" : "Frontend\\Schedule\\14.bin";
    const uint16_t* days = SchedScreen_Instance()->Schedule(games);
    if (days == nullptr || AllZero(reinterpret_cast<const uint8_t*>(days), size_t(30) * 2))
      NeedsFile(path, "nothing but zeros: a season could not be played");
    Refused(path, LeagueFiles::ScheduleProblem(days, games, SchedScreen::SeasonDays(games)));
  }
  if (cold) {
    if (!FeLoadExact("Frontend\\Stats\\players.bin", LowMem() + lowmem::kPlayers, lowmem::kPlayersSize))
      LeagueFileMissing("Problem opening players.bin.\n", "Frontend\\Stats\\players.bin",
                        "missing or cut short: the league would start without its players, and no game could be set up");
    if (!PlayersNamed())
      NeedsFile("Frontend\\Stats\\players.bin",
                "no player in it has a name: the league would start without its players, and no game could be set up");
    Refused("Frontend\\Stats\\players.bin", LeagueFiles::PlayersProblem(LowMem() + lowmem::kPlayers));
    TeamTablesReset(1);
    TeamTablesReset(2);
    PlayerStats::SetsInit(0, 0);
    PlayerStats::SetSelect(0);
    if (!FeLoadExact("Frontend\\Stats\\stats.bin", LowMem() + lowmem::kPermStats, lowmem::kStatsTableSize))
      LeagueFileMissing("Problem opening stats.bin.\n", "Frontend\\Stats\\stats.bin",
                        "missing or cut short: the players would start without last season's statistics");
    if (AllZero(LowMem() + lowmem::kPermStats, lowmem::kStatsTableSize))
      NeedsFile("Frontend\\Stats\\stats.bin", "nothing but zeros: the players would start without last season's statistics");
    Refused("Frontend\\Stats\\stats.bin", LeagueFiles::StatsProblem(LowMem() + lowmem::kPermStats));
    FeSystem::LoadScreenShow(1, g_feDrawEngine->Camera(), 0, 0, 0);
    UserRecords::Init();
  } else {
    // A finished game waits to be booked when the run totals differ. After the
    // home-run contest the line score is still the previous match game's: it was booked
    // when that game came back, so it is not booked again.
    const uint8_t* line = LowMem_LineScore();
    if (line[61] != line[127] && GetGameSetting(LowMem_Settings(), 1) != 3) UserRecords::GameBook();
  }
}

}  // namespace

namespace Frontend {

int ColdFlagFromArgs(int argc, const char* const* argv) {
  if (argc > 2) {
    std::printf("Error!  There were too many arguements passed.  Received %d, was expecting 2.\n", argc);
    return 1;
  }
  // Nine bytes with the terminator: only the exact word starts warm.
  if (argc == 2 && argv[1] != nullptr && std::strlen(argv[1]) == 8 && std::memcmp(argv[1], "warmboot", 9) == 0)
    return 0;
  return 1;
}

const char* FailedStep() { return s_failedStep; }
int StartedCold() { return s_cold; }
LowMemBlockDesc* LowMemDesc() { return s_desc; }
int ProgressCount() { return s_progressCount; }
float ProgressAt(int n) { return n >= 0 && n < s_progressCount ? s_progress[n] : -1.0f; }
uint32_t FramesRun() { return s_framesRun; }

int Init(int cold) {
  s_progressCount = 0;
  s_desc = new LowMemBlockDesc();
  InitLowMemBlock(s_desc, 0, static_cast<int>(kLowMemSize), -1);
  PlayerStats::SetsInit(0, 0);
  if (!cold && !LoadLowMemBlock(s_desc) && plat::HandOverPresent()) {
    // A warm start whose hand-over is damaged (or holds a damaged block, or none) has no
    // league to go back to. This is the program the console boots, and a cold start
    // builds the league afresh from the disc's files: only the game just played is lost
    // (the memory card keeps what was saved), so it says so and starts cold rather than
    // stopping or running screens over a league without clubs.
    const std::string damage = plat::HandOverDamage();
    std::fflush(stdout);
    std::fprintf(stderr, "KZQP_431: the hand-over %s is damaged (%s): starting cold, as at power-on\n",
                 plat::HandOverPath().c_str(), damage.empty() ? LowMem_RestoreProblem() : damage.c_str());
    cold = 1;
  }
  s_cold = cold;
  if (!cold) {
    uint8_t* settings = LowMem_Settings();
    const int type = GetGameSetting(settings, 1);
    if (type == 6 || type == 8) {
      SetGameSetting(settings, kSettingAwayClub, 29);
      SetGameSetting(settings, kSettingHomeClub, 10);
    }
  }
  MemUsage::Init();
  MemUsage::Push("FrontEnd System");
  System_ClearScreen(cold ? 1 : 0);
  RebootIop("\\MODULES\\", "cdrom0:");
  static const char* const kModules[5] = {"sio2man.irx", "mtapman.irx", "padman.irx", "mcman.irx", "mcserv.irx"};
  for (const char* m : kModules) {
    if (!LoadIopModule(m, 0, nullptr)) {
      s_failedStep = m;
      return 0;
    }
  }
  if (!Pad::OpenAll()) {
    s_failedStep = "Pad::OpenAll";
    return 0;
  }
  MemCardRequestStart();
  Timer::Init(Timer::kModeFrameClock);
  System_InitEngine(7864320);
  EventMan::Init();
  System_InitFileSystem("/ZOR2002.WAD", "cdrom0:");
  // The league files, fonts, models and parks lie in the data archive (the mount has said
  // on standard error why it cannot be read).
  if (!File::MountArchive(File::ArchivePath())) NeedsFile(File::ArchivePath(), "the data archive cannot be read");
  if (cold) SettingsDefaultsSet(LowMem_Settings());
  DebugMenu_CreateRoot(&g_DebugMenuRoot, kDebugMenuRootTitle);
  FEAudio::Init(FEAudio::Instance());
  g_feDrawEngine = new FeDrawEngine();
  EngineCamera* camera = g_feDrawEngine->Camera();
  // The sound set loads before anything is drawn.
  SoundMan::LoadAudioSet();
  while (!SoundMan::LoadAudioSetDone()) SoundMan::Update();
  Pad::RepeatSetAll(20, 2, 0xFFFF);
  FeSystem::Construct();
  if (cold) {
    CardCheck();
    FeMoviePlay("Frontend/Movies/717Intro.pss", 0);
  }
  System_SeedRandom(0);
  g_feDrawEngine->BackgroundLoad(cold);
  if (cold) LoadProgressEnd();
  else LoadProgressBegin(camera);
  Progress(0.03f);
  // The front end's managers, each a step of the loading bar.
  g_feScreenManager = new FeScreenManager();
  Progress(0.06f);
  g_feFontEngine = new FeFontEngine();
  g_feFontEngine->Init();
  Progress(0.09f);
  g_fePalette = new FePalette();
  Progress(0.12f);
  g_feRodMan = new FeRodMan();
  Progress(0.15f);
  g_feSliderMan = new FeSliderMan();
  Progress(0.18f);
  g_feClumpMan = new FeClumpMan(g_feDrawEngine->world, camera, 0, 0, g_feDrawEngine->viewHalfWidth);
  g_feIdleDecoration = new FeIdleDecoration();
  g_feIdleDecoration->Create();
  Progress(0.21f);
  g_menuScreen = new MenuScreen();
  Progress(0.24f);
  g_lineupFieldDiagram = new LineupFieldDiagram();
  Progress(0.27f);
  g_feHintPopup = new FeHintPopup();
  Progress(0.30f);
  g_feButtonBar = new FeButtonBar();
  Progress(0.33f);
  g_feBoxMan = new FeBoxMan();
  Progress(0.36f);
  g_feMessageBox = new FeMessageBox();
  Progress(0.39f);
  g_feKeyboard = new FeKeyboard();
  Progress(0.42f);
  g_feListMan = new FeListMan();
  Progress(0.45f);
  g_feBarMan = new FeBarMan();
  Progress(0.48f);
  g_saveIcon = new uint8_t[kSaveIconBytes]();
  // Saves can go without their icon: the front end says so and goes on.
  if (!FeLoadExact("Frontend\\Art\\SaveIcon\\slime1.ico", g_saveIcon + kSaveIconOffset, kSaveIconFileBytes))
  {
    std::printf("Problem opening save icon file.\n");
    std::fflush(stdout);
    std::fprintf(stderr, "KZQP_431: the disc %s has no whole Frontend\\Art\\SaveIcon\\slime1.ico: saves go without their "
                 "save icon\n", plat::DiscImagePath().c_str());
  } else {
    SaveIconRefused(g_saveIcon + kSaveIconOffset);
  }
  Progress(0.51f);
  g_feMugMan = new FeMugMan(0);
  Progress(0.54f);
  g_fePictureFile = new FePictureFile(0);
  Progress(0.57f);
  (void)Simulate_Instance();
  Progress(0.60f);
  RatioTable::Create();
  Progress(0.63f);
  g_poSelectArt = new PoSelectArt();
  Progress(0.66f);
  (void)FeCardRenderer_Instance();
  Progress(0.72f);
  if (!FeFontTable::Load()) NeedsFile("Frontend\\Art\\fonts\\fefont.bin", "missing, cut short or zeros: the menus would show no text");
  Progress(0.78f);
  g_feButtonBar->Init(0);
  Progress(0.81f);
  Timer::Init(Timer::kModeFrameClock);
  LeagueFilesRead(cold);
  Progress(0.96f);
  CreatedPlayersRecompute(RatioTable::Create());
  // The texture cache is written back once, where the start found none.
  if (!g_feDrawEngine->txdFound) FrontendTxdWrite();
  g_feDrawEngine->StadiumLoad();
  // The player models, the created players' heads and faces first; the character
  // code's replay control is cleared in the front end's form (it never replays).
  ReplayControl::frontEnd = 1;
  ReplayControl::Reset();
  CustomHeadsLoad();
  g_feModelView = new FeModelView();
  g_feModelView->Init();
  MemUsage::Pop();
  MemUsage::Report();
  return 1;
}

void Frame() {
  Pad::PollAll();
  FePadsRead();
  // The widgets' own pad input (a list that moves itself) steps by these words.
  FeSystem::PadsRead();
  if (g_feMessageBox != nullptr && g_feMessageBox->state != 0) g_feMessageBox->Input(FePressed(-1, 0xFFFF));
  g_feScreenManager->Step();
  if (g_feIdleDecoration != nullptr) g_feIdleDecoration->Step();
  FeSystem::FadeUpdate(kFrameSeconds);
  FEAudio::Update(FEAudio::Instance());
  EventMan::FlushDeferred();
  // The tuning pages answer controller record 3 (a developer's pad).
  DebugMenu::Update(&g_DebugMenuRoot, 3, FeModelView::FrameTimeGet());
  g_feDrawEngine->Render();
  ++s_framesRun;
}

void Update(int cold) {
  plat::DebugPrint("Frontend::Update()\n");
  g_feScreenManager->Resume(cold);
  plat::DebugPrint("Resumed at screen %d\n", int(g_feScreenManager->currentScreen));
  LoadProgressEnd();
  FeSystem::CoverSet(255);
  FeSystem::FadeStart(0, nullptr, 0, kFadeColour, 2.0f);
  EventMan::Post(3, nullptr, 0, 0);
  // A frame dump numbers its pictures from the program's start, loading pictures included,
  // while a pad script counts the frames of this loop: the line names the picture that
  // shows frame 0's drawing (flips already queued come first), so a dumped picture of a
  // scripted run can be picked by the script's frame.
  if (!plat::FrameDumpDir().empty())
    std::printf("Frame dump: frame 0 is picture %u\n", unsigned(FeDrawEngine::PictureOfThisFrame()));
  const uint32_t limit = plat::FrameLimit();
  // A scripted run whose script has ended gets no button any more: a front end that has not
  // launched a game within a while of that never will, and stops saying so.
  constexpr uint32_t kScriptEndedFrames = 60 * 300;
  uint32_t scriptEndedAt = 0;
  const bool scripted = !plat::PadScript().empty();
  for (;;) {
    Frame();
    if (scripted && plat::PadHostInputEnded()) {
      if (scriptEndedAt == 0) scriptEndedAt = s_framesRun;
      if (s_framesRun - scriptEndedAt >= kScriptEndedFrames) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "KZQP_431 cannot go on: its controllers' script %s ended at frame %u and nothing has launched "
                      "a game in the %u s since (screen %d)\n",
                      plat::PadScript().c_str(), unsigned(scriptEndedAt), kScriptEndedFrames / 60,
                      int(g_feScreenManager->currentScreen));
        plat::Halt("%s", text);
      }
    }
    if (limit != 0 && s_framesRun >= limit) {
      std::printf("Frame limit reached: %u frames\n", unsigned(s_framesRun));
      // The league block is parked as a launch would park it, so that a run stopped here can
      // be read back (lgread) with what its menus did to the league.
      LineScore::Clear();
      if (SaveLowMemBlock(s_desc)) plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
      else std::printf("Error writing low mem data to VRAM\n");
      return;
    }
  }
}

int Exit() {
  std::printf("Frontend::Exit()\n");
  return 1;
}

void LaunchFade() {
  const float start = Timer::Seconds();
  FeSystem::FadeStart(2, nullptr, 0, kFadeColour, 1.0f);
  const struct {
    int32_t ms;
    float from, to;
    int32_t mode;
  } fade{1000, 0.0f, 1.0f, 1};
  EventMan::Post(6, &fade, 0, sizeof fade);
  while (Timer::Seconds() < start + 1.0f) {
    FeSystem::FadeUpdate(kFrameSeconds);
    FEAudio::Update(FEAudio::Instance());
    EventMan::FlushDeferred();
    g_feDrawEngine->Render();
  }
  const struct {
    float value;
    int32_t mode;
  } end{1.0f, 1};
  EventMan::Post(8, &end, 0, sizeof end);
}

void LaunchSidesSettle() {
  uint8_t* settings = LowMem_Settings();
  for (int pad = 0; pad < 2; ++pad)
    if (GetGameSetting(settings, 40 + pad) != 2 && !Pad::ConnectedBool(pad)) SetGameSetting(settings, 40 + pad, 2);
}

bool LaunchPrepare() {
  uint8_t* settings = LowMem_Settings();
  LaunchSidesSettle();
  LaunchFade();
  plat::DebugPrint("frame bit is %d\n", RwKv2DeviceStateGet() != nullptr ? RwKv2DeviceStateGet()->frameFormat : 0);
  EventMan::Post(4, nullptr, 0, 0);
  FEAudio::DeInit(FEAudio::Instance());
  plat::DebugPrint("About to display loading screen.\n");
  FeSystem::LoadScreenShow(4, g_feDrawEngine->Camera(), GetGameSetting(settings, kSettingStadium),
                           GetGameSetting(settings, kSettingNight) != 0 ? 1 : 0, 1);
  plat::DebugPrint("About to Suspend.\n");
  RwKv2DmaShutdown();
  // The last game was booked when the front end came back; a line score still holding it
  // would make the next program take the new game for that one, already played.
  LineScore::Clear();
  plat::DebugPrint("About to save data.\n");
  if (!SaveLowMemBlock(s_desc)) {
    std::printf("Error writing low mem data to VRAM\n");
    return false;
  }
  plat::DebugPrint("Data loaded to VRAM.\n");
  return true;
}

void LaunchGame(int program) {
  // A block that did not reach video memory would start the next program on whatever
  // video memory held: the launch stops instead.
  if (!LaunchPrepare()) plat::Exit(1);
  Pad::CloseAll();
  if (program == 1) {
    std::printf("About to call HR Derby.\n");
    plat::ProgramChange("cdrom0:\\LONGHIT.ELF;1", 0, nullptr);
  }
  plat::DebugPrint("About to call game.\n");
  plat::ProgramChange("cdrom0:\\MAINPLAY.ELF;1", 0, nullptr);
}

}  // namespace Frontend
