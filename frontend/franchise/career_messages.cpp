/*
 * Fills the message box with the texts a career shows. A constant table pairs entry numbers with
 * the coach's words and the points lines, and one function writes it into the box after the mode
 * confirmations, the quit question and the spring goal. Nothing is chosen or shown here: the entry
 * number is the link between a text and the code that opens it. A backslash in a text ends a line,
 * and each text closes with one.
 */
#include "frontend/franchise/career_messages.h"

#include "frontend/teamsel/season_menus.h"
#include "osd/fe_message_box.h"

namespace {

// The last argument of EntrySet, one value for each kind of message: kYesNo goes to the quit
// question, which needs an answer, and kOk to the texts that only have to be acknowledged.
constexpr int kOk = 9, kYesNo = 26;

// One row of the table below. The index decides where a text goes, not its place in the array, so
// rows can be moved freely, but a new index changes which message that number opens.
struct Text {
  // The box entry to write. The table runs from 108 to 169 without a gap or a repeat; a repeated
  // index would send two texts to the same entry, the later row last.
  int index;
  // Points at a string literal, which lives as long as the program, so the pointer stays good
  // after the call. In the points rows, 156 to 169, '<' stands where the number of ability points
  // goes and '>' where the ZOR Status points go, and both signs are passed to the box as they are.
  // One point has wordings of its own: several ability points with one status point lost is 159,
  // with more lost 160.
  const char* text;
};

// The coach's words ("ROOKIE UPDATE"), then the points earned and lost.
constexpr Text kRookieTexts[] = {
    {108, "Great first game, you really looked like you belong.\\But, that was still only one game, you are going\\to have to stay consistent to stay with the club.\\"},
    {109, "For your first game, that wasn't too bad.\\You showed that you have some potential.\\But, you'll have to keep it up all the way\\through Spring Training.\\"},
    {110, "Well, it happens.\\I expected that you might be nervous\\in your first game.\\There is still time in Spring Training,\\but you are going to have to\\show some improvement.\\"},
    {111, "You looked just as good as anyone out there today.\\Keep it up and I am sure they will find a\\spot on the roster for you.\\"},
    {112, "That was a good game,\\but good games might not be enough.\\If you want to play in the majors,\\you'll need to play great in the spring.\\"},
    {113, "Keep your head up.\\Everyone has bad games.\\Go out next game and\\show them that you can compete.\\"},
    {114, "Well, half way through and\\everyone is impressed with your play.\\At this pace, you are definitely on your way up.\\"},
    {115, "You are playing well,\\but I don't know if you are good enough to make it.\\You are definitely close,\\one good game could put you over the edge.\\"},
    {116, "You are starting to dig yourself\\a bit of a hole, you are going to\\have to finish very strong\\in order to make the club.\\"},
    {117, "It looks to me like you have earned a spot in the majors.\\Of course, nothing is official, but the way you are tearing\\up the spring training, it looks like a lock.\\"},
    {118, "You know, you might squeak by and make the club,\\but you are right on the bubble.\\You have got to try and do something big\\to turn some heads.\\"},
    {119, "I am starting to think\\you are in over your head.\\I know you have talent,\\but if you can't produce,\\they aren't going to take\\you with them.\\"},
    {120, "Another great game!\\People are already talking 'Rookie of the Year!'\\Keep it up.\\"},
    {121, "Well, I don't know how it will turn out,\\it's up to the guys upstairs.\\You could still control your own destiny\\in the last game, but you need\\to step it up a level.\\"},
    {122, "It is looking pretty obvious that\\you need more time\\in the farm system.\\You have one game left,\\but unless you have the game\\of your life, I don't think\\you are going to make it.\\"},
    {123, "Congratulations!  You made it.\\Great job in the spring.\\But, don't forget the old saying.\\'Getting there is easier than staying there.'\\"},
    {124, "I was afraid that might happen.\\You played solid, but just not enough to make it.\\Maybe all that you need is a little more experience\\and a little time in the farm system.\\Maybe next time.\\"},
    {125, "It was obvious that the talent\\level of the opposition was too much for you.\\You need to keep working in the farm\\system and try it again next time.\\"},
    {126, "You're not having a real good season,\\however, a solid performance like\\that may turn things around for you.\\"},
    {127, "You played well out there.\\Maybe this is the spark you needed.\\If not, enjoy it while it lasts.\\"},
    {128, "If you could put together a string\\of games like this it might get you back on track.\\"},
    {129, "You really haven't put up the numbers this season.\\You need to do more than just tread water.\\"},
    {130, "You better start playing with some fire.\\It's going to take more than average performances\\to keep you in the majors.\\"},
    {131, "You're going through the motions out there.\\Get back to the basics and try to remember\\what got you here.\\"},
    {132, "You have got to be kidding me.\\Where is that star prospect we saw in Spring Training?\\Start thinking about a window or aisle seat\\for your bus ride home.\\"},
    {133, "Hey rookie this isn't working out.\\I can't remember why we brought you up in the first place.\\Get yourself together in a hurry or you're out of here.\\"},
    {134, "You're struggling big time.\\You even look bad sitting on the bench.\\Keep this up and you'll be back down in the\\farm system in no time flat.\\"},
    {135, "You've been cruising along lately, however,\\good games like that one could extend your stay in the majors.\\"},
    {136, "Not bad kid.  That's more like it.\\You're looking less like a prospect and more like a player.\\Keep it up.\\"},
    {137, "That's an impressive game, rook.\\Let's see you put together two in a row.\\Consistency is the key to surviving in the majors.\\"},
    {138, "All right rookie,\\you seem to have settled into a rut here.\\Step it up if you want to turn\\that potential into a permanent job.\\"},
    {139, "You're in cruise control out there.\\Where is that guy who tore up Spring Training?\\We're starting to wonder if you really belong at this level.\\"},
    {140, "Not bad but not good.\\You really have to raise your level of play\\if you want to excel as a big leaguer.\\"},
    {141, "Listen up rookie,\\we know you have more than that.\\You're slipping and you can't afford\\too many more performances like that.\\"},
    {142, "Let's go kid,\\you seem to be satisfied with mediocrity.\\We've seen you play better than that.\\"},
    {143, "We are not satisfied with your performance so far.\\Another bad game like that one will\\really hurt your chances.\\"},
    {144, "You're having an impressive season\\and with great games like that one you'll be a \\star in no time.  We knew you were a keeper the\\day we brought you up from the farm system.\\"},
    {145, "Great job, rookie.\\You're the best prospect we've seen in years.\\Players like you don't come along every day.\\I see a huge contract in your future.\\"},
    {146, "It's true what they told us,\\you look like a natural out there.\\This is turning out to be a great season for you.\\You're a shoe in for Rookie of the Year.\\"},
    {147, "Your game is solid.\\We all know what you can do out there.\\Don't forget to do the little things that can make you great.\\"},
    {148, "You're looking good out there,\\but the pressure is still on for you to perform.\\"},
    {149, "Don't sit back and rest on your laurels.\\You're supposed to be putting up huge numbers here.\\"},
    {150, "Okay, just shake it off.\\You had a miserable game, don't gripe.\\Get focused and get back on track.\\"},
    {151, "Don't worry about one bad game.\\Just try to relax and concentrate on the fundamentals.\\"},
    {152, "Hey, everybody has a lackluster performance now and then.\\We all know you've got what it takes to be in the show.\\Don't lose your confidence.\\"},
    {153, "Impressive rookie season!\\You really put up some tremendous numbers.\\They say you have a legitimate shot to make\\the All-Star team this year.\\Good work, slugger, we knew you'd pan out the moment\\you showed up at Spring Training.\\"},
    {154, "Congratulations kid,\\only the best prospects become All-Stars their rookie year.\\You're the type of franchise player this organization\\can build around.  Your skill and natural ability\\motivates the rest of the guys on the team to excel.\\SUPER JOB!\\"},
    {155, "Sorry kid, it didn't work out.\\You've obviously got potential but\\you've got to perform to stay in the major league.\\Maybe you just need another year in the farm system.\\Now hurry up or you'll miss your bus.\\"},
    {156, "You earned < ability points.\\You earned > ZOR Status points.\\"},
    {157, "You earned < ability points.\\You earned > ZOR Status point.\\"},
    {158, "You earned < ability points.\\"},
    {159, "You earned < ability points.\\You lost > ZOR Status point.\\"},
    {160, "You earned < ability points.\\You lost > ZOR Status points.\\"},
    {161, "You earned < ability point.\\You earned > ZOR Status points.\\"},
    {162, "You earned < ability point.\\You earned > ZOR Status point.\\"},
    {163, "You earned < ability point.\\"},
    {164, "You earned < ability point.\\You lost > ZOR Status point.\\"},
    {165, "You earned < ability point.\\You lost > ZOR Status points.\\"},
    {166, "You earned > ZOR Status points.\\"},
    {167, "You earned > ZOR Status point.\\"},
    {168, "You lost > ZOR Status point.\\"},
    {169, "You lost > ZOR Status points.\\"},
};

}  // namespace

// Both career screens call this in their state 0, so the same constants are written to the same
// entries on every visit. The box stays the caller's, and no pointer to it is kept here.
void CareerMessagesSet(FeMessageBox* box) {
  // The callers pass the global box without testing it, so a front end running without a message
  // box is caught here, before anything below uses the pointer.
  if (box == nullptr) return;
  // Goes first, so that if it writes a number used below, the career's own text is the one written
  // last.
  ModeConfirmTextsSet(box);
  // ContinueCareerScreen ties entry 7 to its Quit item by number, and Quit there runs CareerErase,
  // the loss this text warns of. If the number changes here, the message constant in that screen
  // has to change with it.
  box->EntrySet(7, "CONFIRM", "Are you sure you want to quit?\\All Career data will be erased.\\", kYesNo);
  // The pieces form one literal: the compiler joins neighbouring strings with nothing between
  // them, so the space or line end that closes each piece must stay. ^c8^ colours a heading and
  // ^c19^ the words after it. Two line ends in a row leave an empty line between the parts.
  box->EntrySet(106, "SPRING TRAINING",
                "^c8^Goal: ^c19^Create a top prospect and earn\\50 ZOR Status points to make the 25 man\\roster.  Use "
                "ability points to improve your\\created player.\\\\^c8^Regular Season:^c19^ You must play good,\\"
                "fundamental baseball to remain in the\\majors or it's back to the farm system.\\\\^c8^Bonus Goal:^c19^ "
                "Earn 100 ZOR Status points\\before July 13th in a 162 game season\\to play in the All-Star game.\\",
                kOk);
  // Every row shares the title and the kind, so another coach's line needs only a table row with
  // an unused index.
  for (const Text& t : kRookieTexts) box->EntrySet(t.index, "ROOKIE UPDATE", t.text, kOk);
}
