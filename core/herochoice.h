#pragma once
// The player's profile on the hub: tutorial state, account level and experience, name,
// picture, frame, title, music and the unlock flags; decides the hub's first screen,
// draws the profile card, the VIP label and the hub counters, and leads a new player
// through the character choice, the name, the terms and the tutorial.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/notices.h"
#include "core/wallet.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data;
class data1;
class database;
class checko;
class guide;
class ygettconstant;

class herochoice : public Comp<herochoice> {
public:
    static constexpr int kMaxLevel = 300;
    static constexpr int kTitles = 12;
    static constexpr int kPictures = 25;
    static constexpr int kRenamePrice = 20;    // gold bars once the free rename is used

    int tutorailstate = 0;    // 0 character choice, 1 terms, 2 tutorial, 3 normal play
    int banned = 0;           // player key "ban": above 0 shows the banned screen
    ObjRef bannedob;          // the banned screen

    float level = 0;          // whole number 1..300 (public profile "level")
    float exp = 0;            // account experience; may hold a fraction
    std::string playername;   // public profile "name"
    int profilepic = 0;       // public profile "pic": a picture of `pics`, 0..24
    int framespic = 0;        // public profile "frame": a picture of `framepics`
    int title = -1;           // public profile "title"; -1 none
    int partnerch = 0;
    int freechance = 0;       // 0 while the free rename is left
    int currentmusic = 0;
    int savchar = 10;         // the starting hero picked on the character choice
    std::vector<int> music = {1, 0, 0};                   // track 0 always counts as unlocked
    std::vector<int> frames = std::vector<int>(10, 0);    // 1: frame i + 3 unlocked
    std::vector<int> titles = std::vector<int>(kTitles, 0);
    std::vector<int> profs = std::vector<int>(10, 0);     // 1: picture lock i lifted

    // Hero pictures by kind: form 0 `pics2`, form 1 `pics`, form 2 and above `pics3`.
    // The profile pictures are the first entries of `pics`.
    std::vector<std::string> pics, pics2, pics3;
    std::vector<std::string> framepics;

    // Background tracks: clip, volume and display name of each, all of one length.
    std::vector<std::string> clips;
    std::vector<float> vols;
    std::vector<std::string> musicnames;

    // --- references set when the scene is assembled ---
    Ref<database> data;
    Ref<gm::data> server;         // session record: stringo[0] user id
    Ref<data1> local;             // local record: into[4] the server number
    Ref<gm::checko> checko;
    Ref<gm::guide> guide;
    // What the character choice shows of a hero kind: its three skill icons (unset: the
    // icon stays) and texts, and its name and stats when its template is known.
    struct herocard {
        std::array<std::optional<std::string>, 3> icons;
        std::optional<std::array<std::string, 3>> skills;
        struct stats {
            std::string name;
            float health = 0, attack = 0, defence = 0, speed = 0;
        };
        std::optional<stats> known;
    };
    // Set when the scene is assembled: the wallet; the attack lineup's power; a hero kind's
    // card; the roster's first hero, added and stored once the name is confirmed; the
    // tutorial hero's upload and the roster's refresh at the tutorial's end.
    WalletFn purse;
    std::function<float()> lineuppower;
    std::function<herocard(int kind)> cardof;
    std::function<void(int kind)> addfirsthero;
    Fn savetutorialhero;
    // Set when the scene is assembled: the idle campaign's stage and the VIP points.
    std::function<int()> idlestage, vippoints;
    Ref<ygettconstant> yget;

    // --- the hub's profile ---
    Ref<Label> showname;          // the player name
    Ref<Label> showlvl;           // the level
    Ref<Image> expbar;            // experience towards the next level
    Ref<Label> showexp;           // its percentage, or "Max"
    ObjRef showqaz;               // shown from level 50
    Ref<AudioSource> lvlsound;    // level-up sound and animation of the idle collection
    Ref<Animation> lvlani;
    Ref<Image> shwowpic, showz;   // the picture and its copy
    Ref<Image> showframe, showz2; // the frame and its copy
    std::vector<ObjRef> titleobs; // one per title; only the chosen one is shown
    ListRows<ObjRef> lockedpics, lockedframes, lockedtitles;   // the lock overlays, by flag
    Ref<Label> showtxt;           // the track
    Ref<Label> showvip;           // the VIP label
    Ref<Label> showbooks;         // summon books
    Ref<Label> showchests;        // openable items
    std::vector<Ref<Label>> allshows;   // the six labels of the profile card
    Ref<AudioSource> mainad;      // the music player
    ObjRef error;                 // animation with a child label for the message

    // --- first screens of each tutorial state ---
    ObjRef idles;             // the idle screen
    ObjRef maintuts;          // tutorial frame
    ObjRef charchoice;        // character choice panel
    std::vector<ObjRef> obs;              // its five highlights
    std::vector<Ref<Image>> skills;       // three skill icons
    std::vector<Ref<Label>> showksills;   // three skill texts
    Ref<Label> shownama;                  // the hero's name
    std::vector<Ref<Image>> skills12;     // health, attack, defence and speed bars
    ObjRef nameob;            // the name panel
    Ref<InputField> input;
    ObjRef tos;               // terms panel
    ObjRef tut;               // tutorial panel
    ObjRef namechange;        // the rename panel
    Ref<InputField> input2;
    ObjRef freechanceob;      // the rename is free
    ObjRef paydias;           // the rename costs gold bars
    Ref<Animation> rew;       // reward animation of the tutorial's end

    // --- profile ---
    void changemusic();
    void setitle(int x);
    void setpic(int x);
    void setframe(int x);
    void openpics();
    void open();
    void updtvip();
    static std::string viplabel(int points);

    // --- account level ---
    // Experience needed from level L to L + 1, for L of 1 to 299.
    static float need(float L);
    void checklvlup();        // after the idle collection: with sound and tutorial hints
    void checklvlup2();       // after the other modes: silent

    // --- tutorial and names ---
    void choosechar(int q);
    void changename();
    void startut();
    void finishtuts();
    void changename2();
    // A name write is waiting for its answer: the name controls ignore taps meanwhile.
    bool namepending() const { return namepending_; }
    // Today's date as the creation code: "1", the year minus 2000, month and day in two digits.
    static int datecode(int year, int month, int day);

    // The hub's first screen, when the hub becomes active after the load.
    void start() override;
    // The hub counters.
    void update(float dt) override;

private:
    std::string text(int n) const;
    void message(const std::string& text, const std::string& clip = "");
    void save(const std::string& key, double value);
    // To the hub's notice board.
    template <class N>
    void notice(const N& n) {
        if (NoticeBoard* b = board()) b->post(n);
    }
    NoticeBoard* board() const;
    void save(const std::string& key, int value) { save(key, static_cast<double>(value)); }
    wallet* money() const { return purse ? purse() : nullptr; }
    std::string uid() const;
    DbRef serverref() const;    // serverXs/<server>
    DbRef playerref() const;    // serverXs/<server>/playerdata/<uid>
    void playtrack(int index);
    void showpicture();
    void showframes();
    void showtitle();
    void drawexp();
    void levelup(bool collect);
    void payreward();
    void writeboard();
    void writedeviceid();
    void shownamelabel();
    bool namepending_ = false;
};

}  // namespace gm
